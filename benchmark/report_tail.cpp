/*
 * Collects the report's finished lines by reading only the bytes past a stored offset. Poll
 * compares the file's size with that offset, appends what is new to partial and moves whole lines
 * on to text, which HasLineContaining searches. Restart resets both buffers and the offset
 * together, so that the next Poll reads from byte 0.
 */
#include "benchmark/report_tail.h"

#include <windows.h>

#include <utility>

#include "win32/owned_handles.h"

ReportTail::ReportTail(std::wstring report_path) : path(std::move(report_path)) {
  std::wstring folder = path.substr(0, path.find_last_of(L"\\/"));
  HANDLE notification = FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                                         FILE_NOTIFY_CHANGE_LAST_WRITE);
  // The Win32 call reports failure as INVALID_HANDLE_VALUE; it is stored as null, which is what
  // Poll, the destructor and callers of Changed() test for.
  changed = notification == INVALID_HANDLE_VALUE ? nullptr : notification;
}

ReportTail::~ReportTail() {
  if (changed != nullptr) {
    FindCloseChangeNotification(changed);
  }
}

void ReportTail::Restart() {
  DeleteFileW(path.c_str());
  text.clear();
  partial.clear();
  read = 0;
}

void ReportTail::Poll() {
  // Re-armed before reading, so that a line appended while this reads signals again.
  if (changed != nullptr) {
    FindNextChangeNotification(changed);
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) {
    return;
  }
  unsigned long long size = (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
  if (size <= read) {
    return;
  }
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return;
  }
  LARGE_INTEGER offset;
  offset.QuadPart = static_cast<LONGLONG>(read);
  SetFilePointerEx(file.Get(), offset, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    read += got;
    partial.append(buffer, got);
  }
  // With "a\nb\nc" in partial, "a\nb\n" moves to text and "c" waits for its newline, so a
  // half-written line cannot match.
  size_t end = partial.rfind('\n');
  if (end != std::string::npos) {
    text.append(partial, 0, end + 1);
    partial.erase(0, end + 1);
  }
}

bool ReportTail::HasLineContaining(std::string_view fragment) const {
  return text.find(fragment) != std::string::npos;
}
