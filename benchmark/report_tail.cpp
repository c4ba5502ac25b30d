#include "benchmark/report_tail.h"

#include <windows.h>

#include <utility>

#include "win32/owned_handles.h"

ReportTail::ReportTail(std::wstring path) : path_(std::move(path)) {
  std::wstring folder = path_.substr(0, path_.find_last_of(L"\\/"));
  HANDLE changed = FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                                    FILE_NOTIFY_CHANGE_LAST_WRITE);
  changed_ = changed == INVALID_HANDLE_VALUE ? nullptr : changed;
}

ReportTail::~ReportTail() {
  if (changed_ != nullptr) {
    FindCloseChangeNotification(changed_);
  }
}

void ReportTail::Restart() {
  DeleteFileW(path_.c_str());
  text_.clear();
  partial_.clear();
  read_ = 0;
}

void ReportTail::Poll() {
  // Re-armed before reading, so that a line appended while this reads signals again.
  if (changed_ != nullptr) {
    FindNextChangeNotification(changed_);
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &attributes)) {
    return;
  }
  unsigned long long size = (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
  if (size <= read_) {
    return;
  }
  UniqueKernelHandle file(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return;
  }
  LARGE_INTEGER offset;
  offset.QuadPart = static_cast<LONGLONG>(read_);
  SetFilePointerEx(file.Get(), offset, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    read_ += got;
    partial_.append(buffer, got);
  }
  size_t end = partial_.rfind('\n');
  if (end != std::string::npos) {
    text_.append(partial_, 0, end + 1);
    partial_.erase(0, end + 1);
  }
}

bool ReportTail::HasLineContaining(std::string_view text) const {
  return text_.find(text) != std::string::npos;
}
