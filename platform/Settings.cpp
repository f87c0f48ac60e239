#include "platform/Settings.h"

#include <cstdlib>

namespace vorn::platform {

Settings Settings::FromEnvironment() {
    Settings settings;
    settings.fromEnvironment = true;
    return settings;
}

std::optional<std::string> Settings::Get(const std::string& name) const {
    if (auto it = values.find(name); it != values.end()) return it->second;
    if (fromEnvironment) {
        if (const char* value = std::getenv(name.c_str()); value && *value) return std::string(value);
    }
    return std::nullopt;
}

}  // namespace vorn::platform
