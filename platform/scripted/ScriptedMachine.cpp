#include "platform/scripted/ScriptedMachine.h"

#include <algorithm>
#include <thread>
#include <variant>

namespace vorn::platform {

namespace {

// What one empty poll costs on the virtual clock: a spinning loop lets time pass.
constexpr std::uint64_t PollTicks = 1;

}  // namespace

ScriptedMachine::ScriptedMachine(std::string_view script, ScriptClock clock) : clockKind(clock) { AddScript(script); }

void ScriptedMachine::AddScript(std::string_view script) {
    for (auto& event : ParseScript(script)) events.push_back(event);
}

Pc ScriptedMachine::MakePc(std::vector<std::string> arguments, FileSystem& files, const Settings& settings) {
    return Pc{screen, keyboard, mouse, timer, beeper, files, settings, std::move(arguments)};
}

std::uint64_t ScriptedMachine::Now() const {
    if (clockKind == ScriptClock::Virtual) return virtualNow;
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<std::uint64_t>(std::chrono::duration<double>(elapsed).count() * TicksPerSecond);
}

void ScriptedMachine::AdvanceTo(std::uint64_t tick) {
    CheckEnd();
    const std::uint64_t now = Now();
    if (tick <= now) return;
    if (clockKind == ScriptClock::Virtual) {
        // A real device on the line answers in real time: a pause that waits
        // for it takes that time, or the device is never given the chance.
        if (realTimeHolds > 0) SleepRealTicks(tick - now);
        virtualNow = tick;
        return;
    }
    auto wait = std::chrono::duration<double>((tick - now) / TicksPerSecond);
    // Short steps, so a real-clock run still notices input promptly.
    std::this_thread::sleep_for(std::min<std::chrono::duration<double>>(wait, std::chrono::milliseconds(10)));
}

void ScriptedMachine::SleepRealTicks(std::uint64_t ticks) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(static_cast<double>(ticks) / TicksPerSecond));
    using Step = std::chrono::steady_clock::duration;
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
        // Short steps, so that a signal ends the pause promptly.
        std::this_thread::sleep_for(std::min<Step>(until - now, std::chrono::milliseconds(10)));
        CheckEnd();
    }
}

void ScriptedMachine::CheckEnd() const {
    if (!endCheck) return;
    if (const int signal = endCheck()) throw ScriptedRunEnded{signal};
}

void ScriptedMachine::TakeTicks() {
    while (!events.empty() && std::holds_alternative<TicksEvent>(events.front())) {
        dueAt = std::max(dueAt, Now()) + std::get<TicksEvent>(events.front()).ticks;
        events.pop_front();
    }
}

bool ScriptedMachine::HeadDue() const { return !events.empty() && Now() >= dueAt; }

std::optional<Key> ScriptedMachine::ScriptKeyboard::PollKey() {
    auto& m = machine;
    m.CheckEnd();
    m.TakeTicks();
    if (m.events.empty()) throw ScriptExhausted{};
    if (!m.HeadDue()) {
        m.AdvanceTo(std::min(m.dueAt, m.Now() + PollTicks));
        return std::nullopt;
    }
    ScriptEvent event = m.events.front();
    m.events.pop_front();
    if (auto* state = std::get_if<MouseState>(&event)) {
        m.mouseState = *state;
        return std::nullopt;
    }
    return std::get<Key>(event);
}

bool ScriptedMachine::ScriptKeyboard::KeyWaiting() {
    auto& m = machine;
    m.CheckEnd();
    m.TakeTicks();
    return m.HeadDue() && std::holds_alternative<Key>(m.events.front());
}

Key ScriptedMachine::ScriptKeyboard::WaitKey() {
    for (;;) {
        if (auto key = PollKey()) return *key;
    }
}

MouseState ScriptedMachine::ScriptMouse::RawState() { return machine.mouseState; }

void ScriptedMachine::ScriptTimer::Idle(std::uint64_t until) {
    auto& m = machine;
    m.TakeTicks();
    // A key due before `until` ends the wait at its time.
    if (!m.events.empty() && m.dueAt > m.Now() && m.dueAt < until) {
        m.AdvanceTo(m.dueAt);
    } else {
        m.AdvanceTo(until);
    }
}

}  // namespace vorn::platform
