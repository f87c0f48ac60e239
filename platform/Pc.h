// The bundle a tool receives: the emulated PC's devices and its files.
#pragma once

#include "platform/Beeper.h"
#include "platform/ChildPrograms.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/Settings.h"
#include "platform/TextScreen.h"
#include "platform/Timer.h"

#include <string>
#include <vector>

namespace vorn::platform {

struct Pc {
    TextScreen& screen;
    Keyboard& keyboard;
    Mouse& mouse;
    Timer& timer;
    Beeper& beeper;
    FileSystem& files;
    const Settings& settings;
    // The program's arguments, without the program name.
    std::vector<std::string> arguments;
    // How other programs are started; only the front-end starts any.
    ChildPrograms* children = nullptr;
};

}  // namespace vorn::platform
