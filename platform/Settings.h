// Settings from the environment (VORN_DRIVE_ROOT, VORN_COM1 ...), or from a
// table that a test fills.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace vorn::platform {

class Settings {
public:
    static Settings FromEnvironment();
    Settings() = default;
    explicit Settings(std::map<std::string, std::string> values) : values(std::move(values)) {}

    std::optional<std::string> Get(const std::string& name) const;
    void Set(const std::string& name, std::string value) { values[name] = std::move(value); }

private:
    bool fromEnvironment = false;
    std::map<std::string, std::string> values;
};

}  // namespace vorn::platform
