// The timed pause: a wait that a key press ends early, leaving the key waiting.
#pragma once

#include "platform/Pc.h"

#include <cstdint>

namespace vorn::platform {

// Waits `ticks` timer ticks, or until a key waits; the key is not taken.
void PauseTicks(Pc& pc, std::uint64_t ticks);
// The same for whole seconds, at 18.2 ticks a second (2 seconds are 37 ticks).
void PauseSeconds(Pc& pc, int seconds);

}  // namespace vorn::platform
