// The calling thread's processor time, for tests that bound the work a call does where a wall-clock
// bound would fail on a busy machine.

#pragma once

#include <chrono>

namespace testenv {

// Processor time the calling thread has used so far. A bound on the work a call does moves far
// less than one on the wall clock when the machine is busy, though shared caches still slow it
// several times over: leave room for that.
std::chrono::nanoseconds ThreadCpuTime();

} // namespace testenv
