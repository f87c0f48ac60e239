// A thread of a tool's own for work beside its dialogue (writing a file in
// the background): it never takes a signal, since signals are the dialogue's
// to handle.
#pragma once

#include <functional>
#include <thread>

namespace vorn::platform {

// Starts `work` on a thread that blocks every signal; one not joinable where
// no thread can be had (a process limit, say), and the caller does without.
std::thread StartQuietThread(std::function<void()> work);

}  // namespace vorn::platform
