// The calling thread's processor time, for tests that bound the work a call does where a wall-clock
// bound would fail on a busy machine.

#pragma once

#include <chrono>

namespace testenv {

// Processor time the calling thread has used so far. A bound on the work a call does, unlike
// one on the wall clock, holds however busy the machine is.
std::chrono::nanoseconds ThreadCpuTime();

} // namespace testenv
