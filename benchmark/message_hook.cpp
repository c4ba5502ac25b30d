#include "benchmark/message_hook.h"

#include <cstring>

MessageHook::~MessageHook() {
  Detach();
  if (log_ != nullptr) {
    UnmapViewOfFile(log_);
  }
}

bool MessageHook::Load(const wchar_t* library_path) {
  library_.Reset(LoadLibraryW(library_path));
  if (!library_) {
    return false;
  }
  procedure_ = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_.Get(), kTickHookProcName)));
  mapping_.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TickLog), kTickLogName));
  if (procedure_ == nullptr || !mapping_) {
    return false;
  }
  log_ = static_cast<TickLog*>(MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, sizeof(TickLog)));
  if (log_ == nullptr) {
    return false;
  }
  Clear();
  return true;
}

void MessageHook::Clear() {
  std::memset(log_, 0, sizeof(TickLog));
}

bool MessageHook::Attach(HWND window) {
  Detach();
  DWORD thread_id = GetWindowThreadProcessId(window, nullptr);
  if (thread_id == 0) {
    return false;
  }
  hook_ = SetWindowsHookExW(WH_GETMESSAGE, procedure_, library_.Get(), thread_id);
  return hook_ != nullptr;
}

void MessageHook::Detach() {
  if (hook_ != nullptr) {
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }
}

LONG MessageHook::size() const {
  LONG count = log_->count;
  return count < kTickLogCapacity ? count : kTickLogCapacity;
}
