/*
 * Stamps each message removed from a queue, stores it in the shared log while there is room, and
 * passes the hook call on.
 */
#include <windows.h>

#include "benchmark/tick_log.h"

namespace {

TickLog* OpenLog() {
  static TickLog* log = nullptr;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a process without the block tries once, not on every message.
    tried = true;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kTickLogName);
    if (mapping != nullptr) {
      log = static_cast<TickLog*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TickLog)));
    }
  }
  return log;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK BenchGetMessageHook(int code, WPARAM remove, LPARAM message) {
  // Peeks that leave the message queued would count it twice.
  if (code == HC_ACTION && remove == PM_REMOVE) {
    if (TickLog* log = OpenLog()) {
      const MSG* taken = reinterpret_cast<const MSG*>(message);
      // The atomic increment gives each caller its own slot. The count keeps rising past the
      // capacity, so a reader must clamp it before indexing.
      LONG index = InterlockedIncrement(&log->count) - 1;
      if (index < kTickLogCapacity) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        log->entries[index] = LoggedMessage{taken->message, taken->wParam, now.QuadPart};
      }
    }
  }
  return CallNextHookEx(nullptr, code, remove, message);
}
