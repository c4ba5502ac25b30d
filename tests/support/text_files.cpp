/*
 * Converts text between UTF-8 and UTF-16 and moves whole files in and out of memory as raw bytes.
 * Each conversion asks the Windows API twice, first for the length and then for the text. Reading
 * lines is reading bytes followed by splitting, so line ends are handled in one place.
 */
#include "tests/support/text_files.h"

#include <windows.h>

#include "win32/owned_handles.h"

std::wstring Utf8ToWide(const std::string& text) {
  // The API rejects a length of 0, so empty text never reaches it.
  if (text.empty()) return {};
  // With an explicit length the count includes no terminating null. The two bytes of "é" give a
  // size of 1.
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

std::string WideToUtf8Text(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string content;
  char chunk[16384];
  DWORD read = 0;
  // The end of the file is a successful read of 0 bytes, so the count ends the loop: 20000 bytes
  // come as 16384, 3616 and then 0.
  while (ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) {
    content.append(chunk, read);
  }
  return content;
}

bool WriteFileBytes(const std::wstring& path, const std::string& content) {
  // The result is ignored: with no old file this fails harmlessly, and if an old one stays,
  // CREATE_NEW fails below.
  DeleteFileW(path.c_str());
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return content.empty() ||
         (WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written,
                    nullptr) &&
          written == content.size());
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Steps over the "\n". For "a\r\nb" start goes 0, 3, 5, and 5 is past the size of 4, which
    // ends the loop.
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> ReadFileLines(const std::wstring& path) {
  std::optional<std::string> content = ReadFileBytes(path);
  return content ? SplitLines(*content) : std::vector<std::string>{};
}
