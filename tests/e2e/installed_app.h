// A user's install of the app for end-to-end cases: a private copy of the bundle, a folder
// elsewhere that is the working directory of every launch and holds the UI's report, and
// what a user and the UI see of a launch (its top-level window, its loaded libraries).
#ifndef TESTS_E2E_INSTALLED_APP_H_
#define TESTS_E2E_INSTALLED_APP_H_

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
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

// The window's thread has taken every message sent to it before this call: true once it
// answered a message that does nothing (within timeout), false when it is gone or did not.
// A check that something did not happen to the window comes after this.
bool WindowCaughtUp(HWND window, std::chrono::milliseconds timeout = kLaunchTimeout);

// One started launch and the UI report that it alone writes: the stand-in's report lines are
// not written atomically, so two processes never share a report file.
struct AppLaunch {
  std::unique_ptr<ChildProcess> process;
  UiReport report{std::wstring()};
};

// The links that engine 1 of the launch's UI received (the text after "link ").
std::vector<std::string> LinksReceived(const AppLaunch& launch);

// An install whose core names the app with a name no other case uses, for cases that start
// several launches of it: each launch writes a report file of its own.
class NamedInstall : public InstalledApp {
 public:
  NamedInstall() : name(UniqueApplicationName()) {}

  // Starts a launch with arguments as LaunchOptions does, the core naming the app `name`;
  // environment adds to that or overrides it.
  AppLaunch Launch(const std::vector<std::wstring>& arguments = {},
                   const std::vector<std::pair<std::wstring, std::wstring>>& environment = {});

  // The launch's window titled title (the main window's by default) once it exists; null if
  // none came within timeout or the process ended first.
  HWND WaitForWindow(const ChildProcess& process, const std::wstring& title = std::wstring(),
                     std::chrono::milliseconds timeout = kLaunchTimeout) const;

  // Every main window of this app now, of any process.
  std::vector<HWND> MainWindows() const;

  const std::wstring name;

 private:
  int launches = 0;
};

#endif  // TESTS_E2E_INSTALLED_APP_H_
