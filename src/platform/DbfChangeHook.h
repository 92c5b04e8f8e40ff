// A test seam on the table files: a hook this process calls before every change to a table,
// memo or index file (each write at a position, and each file put in place by a rename), so
// that a test can stop a process at a chosen change and show what the next start recovers.

#pragma once

#include <functional>

namespace platform {

// None by default; an empty function removes it.
void SetDbfChangeHook(std::function<void()> hook);
// Called by the writers of tables, memo and index files before each change.
void BeforeDbfChange();

} // namespace platform
