/*
 * Polls a condition against the steady clock, so a change of the system time does not move the
 * deadline.
 */
#include "tests/support/wait_until.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll_interval) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(poll_interval);
  }
  // With a timeout of 0 this is the only check.
  return condition();
}

bool CursorSettlesAt(POINT expected) {
  return WaitUntil(
      [&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == expected.x && now.y == expected.y;
      },
      std::chrono::milliseconds(3000));
}
