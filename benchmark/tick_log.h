// The message log that the benchmark's hook library keeps inside a measured process: every
// message that process's UI thread takes from its queue, with the time it took it, in a
// named shared-memory block that the driver creates and reads.
#ifndef BENCHMARK_TICK_LOG_H_
#define BENCHMARK_TICK_LOG_H_

#include <windows.h>

// Name of the shared block; one measured process at a time uses it.
constexpr wchar_t kTickLogName[] = L"QuillmorBenchMessageLog";
// Export of the hook library that the driver installs as a WH_GETMESSAGE hook.
constexpr char kTickHookProcName[] = "BenchGetMessageHook";
constexpr LONG kTickLogCapacity = 16384;

struct LoggedMessage {
  UINT message;
  WPARAM wparam;
  LONGLONG qpc;  // QueryPerformanceCounter when the message was taken
};

struct TickLog {
  volatile LONG count;  // messages taken so far; entries past the capacity are not stored
  LoggedMessage entries[kTickLogCapacity];
};

#endif  // BENCHMARK_TICK_LOG_H_
