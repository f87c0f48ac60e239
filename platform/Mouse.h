// The INT 33h mouse driver: pointer shown or hidden, buttons and position in
// virtual coordinates (8 units a text cell), clamped to the ranges set.
#pragma once

namespace vorn::platform {

struct MouseState {
    int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    int x = 0;        // virtual: (column - 1) * 8
    int y = 0;        // virtual: (row - 1) * 8
    bool operator==(const MouseState&) const = default;
};

inline constexpr int MouseUnitsPerCell = 8;

class Mouse {
public:
    virtual ~Mouse() = default;

    // Functions 1 and 2: the driver counts them; the pointer shows while the
    // count is 0, and it starts hidden at -1.
    void ShowPointer();
    void HidePointer();
    bool PointerVisible() const { return pointerCount >= 0; }

    // Functions 7 and 8: positions are kept within min..max (swapped when given backwards).
    void SetHorizontalRange(int min, int max);
    void SetVerticalRange(int min, int max);

    // Function 3.
    MouseState GetState();
    // `state` kept within the ranges set, as function 3 reports it.
    MouseState Clamped(MouseState state) const;

protected:
    // The device's buttons and position, before clamping.
    virtual MouseState RawState() = 0;

private:
    int pointerCount = -1;
    int minX = 0, maxX = 639, minY = 0, maxY = 199;
};

}  // namespace vorn::platform
