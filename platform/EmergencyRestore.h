// What a program ended at once (a second ending signal, which cannot wait for
// the run to unwind) still puts right before it goes: serial devices get the
// settings they had before they were opened, and the suite's unfinished files
// (a work copy part-way) are removed. Kept in static storage, since a signal
// handler reaches nothing else; a few of each at most.
#pragma once

#include <termios.h>
#include <string>
#include <vector>

namespace vorn::platform {

void NoteDeviceSettings(int fd, const termios& settings);
void ForgetDeviceSettings(int fd);

// `path` is made absolute here, so that it holds wherever the program is then.
void NoteUnfinishedFile(const std::string& path);
void ForgetUnfinishedFile(const std::string& path);

// The unfinished files of one run (the work copy while it is converted), each
// also noted for the emergency end, which has no time to unwind.
class UnfinishedFiles {
public:
    void Note(const std::string& path);
    void Finished(const std::string& path);
    // Removes every file still unfinished: the run was ended by a signal.
    void RemoveAll();

private:
    std::vector<std::string> paths;
};

// Async-signal-safe: called from the handler of the second ending signal.
void RunEmergencyRestore();

}  // namespace vorn::platform
