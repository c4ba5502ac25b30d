// The process's command line as the launcher works with it: UTF-8 arguments without the
// program name, and the trimming applied to each.
#ifndef LAUNCHER_COMMAND_LINE_H_
#define LAUNCHER_COMMAND_LINE_H_

#include <windows.h>

#include <string>
#include <vector>

// The two options with a meaning of their own: as a first argument, by prefix, they choose
// the window; as an exact argument anywhere they exempt a launch from the single-instance
// rule. Removed exactly when the core disables installation.
constexpr char kInstallOption[] = "--install";
constexpr char kConnectionManagerOption[] = "--cm";

// The arguments of command_line after the program name, split by CommandLineToArgvW's
// rules and converted with WideToUtf8, in order. An argument that cannot be converted is
// an empty element in its place; a failed split gives an empty list.
std::vector<std::string> CollectArguments(const wchar_t* command_line = GetCommandLineW());

// The UTF-8 form of the NUL-terminated UTF-16 text. Null, empty or invalid UTF-16 (such as
// an unpaired surrogate) gives an empty string.
std::string WideToUtf8(const wchar_t* text);

// Removes trailing spaces, tabs, carriage returns and line feeds from argument, in place;
// leading and inner ones stay.
void TrimTrailingWhitespace(std::string& argument);

#endif  // LAUNCHER_COMMAND_LINE_H_
