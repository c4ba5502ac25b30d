/*
 * Opens the attached console's active screen buffer directly, so redirected standard handles do
 * not matter, and reads it row by row into one reused buffer.
 */
#include "tests/support/console_screen.h"

#include <windows.h>

#include "tests/support/text_files.h"
#include "win32/owned_handles.h"

std::vector<std::string> ConsoleScreenLines() {
  std::vector<std::string> lines;
  UniqueKernelHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!console || !GetConsoleScreenBufferInfo(console.Get(), &info)) return lines;
  std::wstring row(info.dwSize.X, L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console.Get(), row.data(), info.dwSize.X, {0, y}, &read);
    std::wstring text = row.substr(0, read);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and an empty line is kept.
    text.erase(text.find_last_not_of(L" \r\n\t") + 1);
    lines.push_back(WideToUtf8Text(text));
  }
  return lines;
}
