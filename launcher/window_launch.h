// The window launch: after the core hand-off, lets a running main window take the launch
// or opens the application's one top-level window, and pumps messages until it is gone.
#ifndef LAUNCHER_WINDOW_LAUNCH_H_
#define LAUNCHER_WINDOW_LAUNCH_H_

#include <string>
#include <vector>

// Runs the launch described by arguments (trimmed command-line arguments, "--install"
// already removed where the core disables installation), core_arguments (the core's
// strings) and application_name. Returns the process exit code: 1 when a running main
// window took the launch over or the window failed to open, 0 once the window was closed.
// The first argument chooses the window by prefix: "--cm" the connection-manager window
// (no taskbar button), "--install" the installer window, anything else the main window.
// The UI gets arguments followed by core_arguments as its entrypoint arguments.
int RunWindowLaunch(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& core_arguments,
                    const std::wstring& application_name);

#endif  // LAUNCHER_WINDOW_LAUNCH_H_
