// Threads and a lock for both builds, and work run on several threads at once.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vortelle {

// Both builds have the standard threads (the Windows one uses mingw's posix
// thread model); the names stay for the code written against them.
using Mutex = std::mutex;
using ConditionVariable = std::condition_variable;
using Thread = std::thread;

// Runs work on count threads at once. Until all have returned, the calling
// thread calls waiting() about four times a second. work must not throw.
void RunOnThreads(int count, const std::function<void()>& work, const std::function<void()>& waiting);

}  // namespace vortelle
