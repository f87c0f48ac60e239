// Fixed slots, each published by its flag once filled, so that a handler
// arriving at any moment sees either a whole entry or none.
#include "platform/EmergencyRestore.h"

#include <unistd.h>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>

namespace vorn::platform {

namespace {

struct DeviceSlot {
    std::atomic<bool> used{false};
    int fd = -1;
    termios settings{};
};

struct FileSlot {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};

DeviceSlot devices[4];
FileSlot files[8];

std::string Absolute(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

void NoteDeviceSettings(int fd, const termios& settings) {
    for (auto& slot : devices) {
        if (slot.used.load()) continue;
        slot.fd = fd;
        slot.settings = settings;
        slot.used.store(true);
        return;
    }
}

void ForgetDeviceSettings(int fd) {
    for (auto& slot : devices) {
        if (slot.used.load() && slot.fd == fd) slot.used.store(false);
    }
}

void NoteUnfinishedFile(const std::string& path) {
    const std::string absolute = Absolute(path);
    if (absolute.size() >= PATH_MAX) return;
    for (auto& slot : files) {
        if (slot.used.load()) continue;
        std::memcpy(slot.path, absolute.c_str(), absolute.size() + 1);
        slot.used.store(true);
        return;
    }
}

void ForgetUnfinishedFile(const std::string& path) {
    const std::string absolute = Absolute(path);
    for (auto& slot : files) {
        if (slot.used.load() && absolute == slot.path) slot.used.store(false);
    }
}

void RunEmergencyRestore() {
    for (auto& slot : devices) {
        if (slot.used.load()) ::tcsetattr(slot.fd, TCSANOW, &slot.settings);
    }
    for (auto& slot : files) {
        if (slot.used.load()) ::unlink(slot.path);
    }
}

void UnfinishedFiles::Note(const std::string& path) {
    paths.push_back(path);
    NoteUnfinishedFile(path);
}

void UnfinishedFiles::Finished(const std::string& path) {
    std::erase(paths, path);
    ForgetUnfinishedFile(path);
}

void UnfinishedFiles::RemoveAll() {
    for (const auto& path : paths) {
        ForgetUnfinishedFile(path);
        ::unlink(path.c_str());
    }
    paths.clear();
}

}  // namespace vorn::platform
