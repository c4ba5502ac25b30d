/*
 * Splits a wide command line and converts its arguments to UTF-8; trimming is a separate step that
 * the caller applies.
 */
#include "launcher/command_line.h"

#include <shellapi.h>

#include "win32/owned_handles.h"

std::vector<std::string> CollectArguments(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(command_line, &count);
  if (argv == nullptr) return arguments;
  // CommandLineToArgvW returns pointers and strings in one block, so a single release covers both,
  // after the loop has read them.
  UniqueLocalMemory release_argv(reinterpret_cast<HLOCAL>(argv));
  for (int index = 1; index < count; ++index) {
    arguments.push_back(WideToUtf8(argv[index]));
  }
  return arguments;
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr,
                                 nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(), size, nullptr,
                          nullptr) == 0) {
    return {};
  }
  // With a length of -1 the size includes the terminating NUL: "ab" reports 3 and is cut to 2.
  utf8.resize(static_cast<size_t>(size) - 1);
  return utf8;
}

void TrimTrailingWhitespace(std::string& argument) {
  size_t last_kept = argument.find_last_not_of(" \n\r\t");
  // "ab \n" has its last kept character at 1 and is erased from 2; text of whitespace alone is
  // erased from 0.
  argument.erase(last_kept == std::string::npos ? 0 : last_kept + 1);
}
