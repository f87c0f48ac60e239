// The version the build sets; nothing else in the tree repeats it.
#include "platform/SuiteVersion.h"

namespace vorn::platform {

std::string_view SuiteVersion() { return VORN_VERSION; }

}  // namespace vorn::platform
