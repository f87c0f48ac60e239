// The PC timer: 18.2 ticks a second since the program started.
#pragma once

#include <cstdint>

namespace vorn::platform {

inline constexpr double TicksPerSecond = 18.2;

class Timer {
public:
    virtual ~Timer() = default;
    virtual std::uint64_t Ticks() = 0;
    // Lets time pass up to tick `until` at the latest, returning earlier when
    // a key may have arrived. The real machine shows the screen meanwhile.
    virtual void Idle(std::uint64_t until) = 0;
    // Called with true while a real device that answers in real time (a serial
    // port) is open, and with false when it closes again. A clock that is not
    // real lets its waits take real time meanwhile; a real clock needs nothing.
    virtual void HoldRealTime(bool) {}
};

}  // namespace vorn::platform
