// A user's install of the app for end-to-end cases: a private copy of the bundle, a folder
// elsewhere that is the working directory of every launch and holds the UI's report, and
// what a user and the UI see of a launch (its top-level window, its loaded libraries).
#ifndef TESTS_E2E_INSTALLED_APP_H_
#define TESTS_E2E_INSTALLED_APP_H_

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"
#include "tests/support/top_level_windows.h"

// The window class of every top-level window of the app, as other processes look for it.
inline constexpr wchar_t kAppWindowClass[] = L"FLUTTER_RUNNER_WIN32_WINDOW";

// How long a case waits for something a launch should do soon.
inline constexpr std::chrono::milliseconds kLaunchTimeout{15000};

struct InstalledApp {
  TempBundle bundle;
  TempFolder elsewhere;                 // working directory of the launches; the reports
  UiReport report{elsewhere};           // written by launches made with LaunchOptions
  bool Ok() const { return bundle.Ok() && elsewhere.Ok(); }
};

// An application name that no other running case uses: the case's name and process id,
// with a character outside ASCII so that the name's text is carried exactly.
std::wstring UniqueApplicationName();

// Options that launch the install's executable with arguments as a user would: from the
// other folder, the UI writing app.report, no test DPI.
ProcessOptions LaunchOptions(const InstalledApp& app, std::vector<std::wstring> arguments = {});

// Sets (or replaces) a variable of the launch's environment.
void SetEnvironment(ProcessOptions& options, const std::wstring& name, const std::wstring& value);

// Makes the stand-in core name the app: the name itself, or, when it is empty, a result of
// 0 with nothing written.
void NameTheApp(ProcessOptions& options, const std::wstring& application_name);

// The process's top-level window of the app's class, once it exists; null after timeout.
HWND WaitForAppWindow(const ChildProcess& process,
                      std::chrono::milliseconds timeout = kLaunchTimeout);

// Every top-level window of the app's class that the process has now.
std::vector<HWND> AppWindowsOf(const ChildProcess& process);

// Closes the window as its close button would (WM_CLOSE) and waits for the process.
ProcessResult CloseAndWait(ChildProcess& process, HWND window);

// True when the process has loaded a library of that file name (compared without case).
bool HasLoadedLibrary(const ChildProcess& process, const std::wstring& file_name);

#endif  // TESTS_E2E_INSTALLED_APP_H_
