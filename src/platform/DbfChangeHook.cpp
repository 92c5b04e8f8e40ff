// The one process-wide hook behind the test seam; unset, every call is a no-op.

#include "platform/DbfChangeHook.h"

namespace platform {

namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

} // namespace

void SetDbfChangeHook(std::function<void()> hook) {
  Hook() = std::move(hook);
}

void BeforeDbfChange() {
  if (Hook())
    Hook()();
}

} // namespace platform
