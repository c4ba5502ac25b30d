// Waiting for a condition with a deadline, for tests that watch other processes.
#ifndef TESTS_SUPPORT_WAIT_UNTIL_H_
#define TESTS_SUPPORT_WAIT_UNTIL_H_

#include <windows.h>

#include <chrono>
#include <functional>

// Calls condition until it returns true or timeout has passed, sleeping poll_interval in
// between; the condition is checked once more at the deadline. True if it became true.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll_interval = std::chrono::milliseconds(20));

// Whether the display's cursor is at expected within 3 s: Wine reports a stale position now
// and then while other programs' windows come and go.
bool CursorSettlesAt(POINT expected);

#endif  // TESTS_SUPPORT_WAIT_UNTIL_H_
