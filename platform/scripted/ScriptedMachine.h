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
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

enum class ScriptClock { Virtual, Real };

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

    std::deque<ScriptEvent> events;
    ScriptClock clockKind;
    std::uint64_t virtualNow = 0;
    std::uint64_t dueAt = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    MouseState mouseState;
    ScriptKeyboard keyboard{*this};
    ScriptMouse mouse{*this};
    ScriptTimer timer{*this};
    CountingBeeper beeper{*this};
};

}  // namespace vorn::platform
