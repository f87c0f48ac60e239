// The suite's version: one number for every program and the package, set in
// the top CMakeLists.txt.
#pragma once

#include <string_view>

namespace vorn::platform {

std::string_view SuiteVersion();

}  // namespace vorn::platform
