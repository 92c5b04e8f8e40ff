// The thread's CPU clock (CLOCK_THREAD_CPUTIME_ID); a clock that cannot be read throws rather than
// give a bound of zero.

#include "support/CpuClock.h"

#include <ctime>
#include <stdexcept>

namespace testenv {

std::chrono::nanoseconds ThreadCpuTime() {
  timespec ts{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
    throw std::runtime_error("clock_gettime(CLOCK_THREAD_CPUTIME_ID)");
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

} // namespace testenv
