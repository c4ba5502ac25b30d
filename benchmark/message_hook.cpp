/*
 * Loads a hook library, maps a shared log by name and hooks one window's thread at a time. Load
 * must succeed before Attach, Clear or size is called, as they rely on what it sets up.
 */
#include "benchmark/message_hook.h"

#include <cstring>

MessageHook::~MessageHook() {
  // The hook is removed while the library that holds its procedure is still loaded; the members
  // are released only after this body.
  Detach();
  if (log != nullptr) {
    UnmapViewOfFile(log);
  }
}

bool MessageHook::Load(const wchar_t* library_path) {
  library.Reset(LoadLibraryW(library_path));
  if (!library) {
    return false;
  }
  procedure = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library.Get(), kTickHookProcName)));
  mapping.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TickLog), kTickLogName));
  if (procedure == nullptr || !mapping) {
    return false;
  }
  log = static_cast<TickLog*>(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(TickLog)));
  if (log == nullptr) {
    return false;
  }
  Clear();
  return true;
}

void MessageHook::Clear() {
  std::memset(log, 0, sizeof(TickLog));
}

bool MessageHook::Attach(HWND window) {
  Detach();
  DWORD thread_id = GetWindowThreadProcessId(window, nullptr);
  if (thread_id == 0) {
    return false;
  }
  hook = SetWindowsHookExW(WH_GETMESSAGE, procedure, library.Get(), thread_id);
  return hook != nullptr;
}

void MessageHook::Detach() {
  if (hook != nullptr) {
    UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
}

LONG MessageHook::size() const {
  LONG count = log->count;
  // Capped so that a reader walking Entries() up to this number stays within the log's capacity.
  return count < kTickLogCapacity ? count : kTickLogCapacity;
}
