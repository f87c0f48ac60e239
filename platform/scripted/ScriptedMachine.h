// The test machine: a keyboard and mouse fed from a key script, a clock that
// moves only when the tool waits (or, on request, the real clock), a counted
// beep, and a text screen that nothing presents.
#pragma once

#include "platform/Pc.h"
#include "platform/ProgramEnd.h"
#include "platform/scripted/Script.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

enum class ScriptClock { Virtual, Real };

// Thrown at a wait of a scripted run once its end check reports a signal. Not
// a std::exception, so RunTool lets it pass and everything unwinds in order:
// an open serial device gets its settings back on the way.
struct ScriptedRunEnded {
    int signal = 0;
};

class ScriptedMachine {
public:
    explicit ScriptedMachine(std::string_view script = {}, ScriptClock clock = ScriptClock::Virtual);
    ScriptedMachine(const ScriptedMachine&) = delete;
    ScriptedMachine& operator=(const ScriptedMachine&) = delete;

    // More events behind those still waiting.
    void AddScript(std::string_view script);

    // A Pc over this machine's devices; the machine must outlive it.
    Pc MakePc(std::vector<std::string> arguments, FileSystem& files, const Settings& settings);

    TextScreen screen;
    int beeps = 0;
    std::uint64_t Now() const;
    bool ScriptFinished() const { return events.empty(); }
    // Asked at every wait: a signal number that is to end the run, or 0.
    void SetEndCheck(std::function<int()> check) { endCheck = std::move(check); }

private:
    class ScriptKeyboard : public Keyboard {
    public:
        explicit ScriptKeyboard(ScriptedMachine& machine) : machine(machine) {}
        std::optional<Key> PollKey() override;
        bool KeyWaiting() override;
        Key WaitKey() override;

    private:
        ScriptedMachine& machine;
    };
    class ScriptMouse : public Mouse {
    public:
        explicit ScriptMouse(ScriptedMachine& machine) : machine(machine) {}

    protected:
        MouseState RawState() override;

    private:
        ScriptedMachine& machine;
    };
    class ScriptTimer : public Timer {
    public:
        explicit ScriptTimer(ScriptedMachine& machine) : machine(machine) {}
        std::uint64_t Ticks() override { return machine.Now(); }
        void Idle(std::uint64_t until) override;
        void HoldRealTime(bool hold) override { machine.realTimeHolds += hold ? 1 : -1; }

    private:
        ScriptedMachine& machine;
    };
    class CountingBeeper : public Beeper {
    public:
        explicit CountingBeeper(ScriptedMachine& machine) : machine(machine) {}
        void Beep() override { ++machine.beeps; }

    private:
        ScriptedMachine& machine;
    };

    // Takes a leading <ticks N> into the time at which the next event is due.
    void TakeTicks();
    bool HeadDue() const;
    void AdvanceTo(std::uint64_t tick);
    // Sleeps until `ticks` from now have passed in real time, a short step at a time.
    void SleepRealTicks(std::uint64_t ticks);
    void CheckEnd() const;

    std::deque<ScriptEvent> events;
    ScriptClock clockKind;
    std::uint64_t virtualNow = 0;
    std::uint64_t dueAt = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    MouseState mouseState;
    std::function<int()> endCheck;
    int realTimeHolds = 0;
    ScriptKeyboard keyboard{*this};
    ScriptMouse mouse{*this};
    ScriptTimer timer{*this};
    CountingBeeper beeper{*this};
};

}  // namespace vorn::platform
