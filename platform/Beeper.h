// The console beep: the BEL character sent through DOS.
#pragma once

namespace vorn::platform {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

}  // namespace vorn::platform
