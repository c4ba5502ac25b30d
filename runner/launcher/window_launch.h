// The window launch: after the core hand-off, lets a running main window take the launch
// or opens the application's one top-level window, and pumps messages until it is gone.
#ifndef LAUNCHER_WINDOW_LAUNCH_H_
#define LAUNCHER_WINDOW_LAUNCH_H_

#include <string>
#include <vector>

// The three windows that the one executable opens.
enum class WindowKind {
  kMain,
  kConnectionManager,  // no taskbar button
  kInstaller,
};

// The kind that the first of |arguments| chooses, by prefix: "--cm" the connection-manager
// window, "--install" the installer window; the main window for anything else or none.
WindowKind WindowKindFor(const std::vector<std::string>& arguments);

// The title of a window of |kind|: the application name, followed by " - Connection Manager"
// or " - Install" for those two kinds.
std::wstring WindowTitle(const std::wstring& application_name, WindowKind kind);

// What the UI receives as its entrypoint arguments: |arguments| in their order, then the
// core's strings in theirs.
std::vector<std::string> EntrypointArguments(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& core_arguments);

// Runs the launch described by arguments (trimmed command-line arguments, "--install"
// already removed where the core disables installation), core_arguments (the core's
// strings) and application_name. Returns the process exit code: 1 when a running main
// window took the launch over (before this launch's window opened, or once it existed: it
// then goes unseen, before its UI starts or, when another window settled while it started,
// before its UI was handed anything), a library of the UI that the launch needs is missing or
// incomplete (after its line, see launcher/ui_libraries.h), or the window failed to open; 0
// once the window was closed. A window that failed to open is destroyed before the launch
// lock is let go. The window's kind comes from arguments alone, never from the core's strings.
int RunWindowLaunch(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& core_arguments,
                    const std::wstring& application_name);

#endif  // LAUNCHER_WINDOW_LAUNCH_H_
