// Installs the benchmark's WH_GETMESSAGE hook on the UI thread of a measured window and
// reads back the messages that thread took, from the shared log (bench/tick_log.h).
#ifndef BENCHMARK_MESSAGE_HOOK_H_
#define BENCHMARK_MESSAGE_HOOK_H_

#include <windows.h>

#include "benchmark/tick_log.h"
#include "win32/owned_handles.h"

class MessageHook {
 public:
  MessageHook() = default;
  ~MessageHook();
  MessageHook(const MessageHook&) = delete;
  MessageHook& operator=(const MessageHook&) = delete;

  // Loads the hook library at `library_path` and creates the shared log; false on failure.
  bool Load(const wchar_t* library_path);
  // Empties the log; call while no hooked process runs.
  void Clear();
  // Hooks the thread that owns `window`; false when the hook cannot be set.
  bool Attach(HWND window);
  // Removes the hook, if set.
  void Detach();

  // The stored entries, oldest first, and how many there are.
  const LoggedMessage* Entries() const { return log->entries; }
  LONG size() const;

 private:
  UniqueModule library;
  HOOKPROC procedure = nullptr;
  HHOOK hook = nullptr;
  UniqueKernelHandle mapping;
  TickLog* log = nullptr;
};

#endif  // BENCHMARK_MESSAGE_HOOK_H_
