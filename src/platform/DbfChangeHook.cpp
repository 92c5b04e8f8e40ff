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
