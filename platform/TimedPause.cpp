#include "platform/TimedPause.h"

namespace vorn::platform {

void PauseTicks(Pc& pc, std::uint64_t ticks) {
    const std::uint64_t until = pc.timer.Ticks() + ticks;
    while (!pc.keyboard.KeyWaiting() && pc.timer.Ticks() < until) pc.timer.Idle(until);
}

void PauseSeconds(Pc& pc, int seconds) {
    if (seconds <= 0) return;
    PauseTicks(pc, (static_cast<std::uint64_t>(seconds) * 182 + 9) / 10);
}

}  // namespace vorn::platform
