// The driver side of the mouse that both the terminal and scripts share.
#include "platform/Mouse.h"

#include <algorithm>
#include <utility>

namespace vorn::platform {

void Mouse::ShowPointer() {
    if (pointerCount < 0) ++pointerCount;
}

void Mouse::HidePointer() { --pointerCount; }

void Mouse::SetHorizontalRange(int min, int max) {
    if (min > max) std::swap(min, max);
    minX = min;
    maxX = max;
}

void Mouse::SetVerticalRange(int min, int max) {
    if (min > max) std::swap(min, max);
    minY = min;
    maxY = max;
}

MouseState Mouse::GetState() { return Clamped(RawState()); }

MouseState Mouse::Clamped(MouseState state) const {
    state.x = std::clamp(state.x, minX, maxX);
    state.y = std::clamp(state.y, minY, maxY);
    return state;
}

}  // namespace vorn::platform
