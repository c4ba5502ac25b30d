// Single-instance activation: a launch gives way to a main window of the same application
// that is already open, bringing it forward or handing it the launch through the link plugin.
#ifndef LAUNCHER_SINGLE_INSTANCE_H_
#define LAUNCHER_SINGLE_INSTANCE_H_

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/command_line.h"

// The options that let a launch open its window beside a running main window.
inline constexpr std::array<std::string_view, 2> MultiInstanceArgs = {kInstallOption,
                                                                  kConnectionManagerOption};

// True when some argument equals an entry of MultiInstanceArgs, whole-string and
// byte-for-byte ("--cm" exempts, "--cmx" does not).
bool IsExemptFromSingleInstance(const std::vector<std::string>& arguments);

// True when the process that owns window runs the same executable image as this process
// (full image paths, compared case-insensitively). False when either path cannot be read.
bool IsWindowOfThisExecutable(HWND window);

// The first top-level window of the application's window class titled application_name
// that passes IsWindowOfThisExecutable, or null. Windows of other executables are passed
// over: they are no running main window of ours.
HWND FindRunningMainWindow(const std::wstring& application_name);

// Lets a running main window take the launch over: with no arguments it is restored and
// brought to the foreground, otherwise the launch is handed to it through the link plugin.
// True when that happened (the launch then ends); false when there is no such window or
// the arguments exempt the launch.
bool ActivateRunningInstance(const std::wstring& application_name,
                             const std::vector<std::string>& arguments);

#endif  // LAUNCHER_SINGLE_INSTANCE_H_
