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
};

}  // namespace vorn::platform
