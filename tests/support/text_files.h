// Text helpers for tests: UTF-8 and UTF-16 conversion, whole-file reads and writes, and
// line splitting for report and log files.
#ifndef TESTS_SUPPORT_TEXT_FILES_H_
#define TESTS_SUPPORT_TEXT_FILES_H_

#include <optional>
#include <string>
#include <vector>

// Lossless conversions for valid text; invalid input gives an empty string.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8Text(const std::wstring& text);

// The bytes of the file at path (a Windows path), or nothing if it cannot be opened
// (for example because it does not exist). Opens with full sharing, so a file that
// another process is still appending to can be read.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

// Creates or replaces the file at path with content. False on failure. Never writes
// through an existing file: the old one is deleted first.
bool WriteFileBytes(const std::wstring& path, const std::string& content);

// The lines of text, split at "\n" with one trailing "\r" removed from each; a final
// line end adds no empty line. "" gives no lines.
std::vector<std::string> SplitLines(const std::string& text);

// The lines of the file at path; no lines when it does not exist.
std::vector<std::string> ReadFileLines(const std::wstring& path);

#endif  // TESTS_SUPPORT_TEXT_FILES_H_
