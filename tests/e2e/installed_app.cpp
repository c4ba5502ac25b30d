/*
 * Builds the options of a launch, then watches the started process from outside through its
 * windows, modules and report. LaunchOptions gives the base that SetEnvironment and NameTheApp
 * change, so both must run before a ChildProcess is made from the options. NamedInstall joins
 * these steps and keeps the count that gives each launch a report path of its own.
 */
#include "tests/e2e/installed_app.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include "tests/support/standin_core.h"
#include "tests/support/text_files.h"
#include "tests/support/wait_until.h"

std::wstring UniqueApplicationName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, hence the fallback. Two calls within one test
  // give the same name.
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                     : std::string("e2e");
  return L"Quillmor \u00C9" + Utf8ToWide(name) + L" " + std::to_wstring(GetCurrentProcessId());
}

ProcessOptions LaunchOptions(const InstalledApp& app, std::vector<std::wstring> arguments) {
  ProcessOptions options;
  options.program = app.bundle.Executable();
  options.arguments = std::move(arguments);
  options.working_directory = app.elsewhere.Path();
  options.set_environment = {app.report.Environment()};
  options.remove_environment.push_back(L"STANDIN_DPI");
  return options;
}

void SetEnvironment(ProcessOptions& options, const std::wstring& name, const std::wstring& value) {
  for (auto& variable : options.set_environment) {
    // Windows ignores case in variable names, so a match in another case is replaced rather than
    // listed twice.
    if (_wcsicmp(variable.first.c_str(), name.c_str()) == 0) {
      variable.second = value;
      return;
    }
  }
  options.set_environment.push_back({name, value});
}

void NameTheApp(ProcessOptions& options, const std::wstring& application_name) {
  if (application_name.empty()) {
    SetEnvironment(options, kCoreAppNameResultVariable, L"0");
  } else {
    SetEnvironment(options, kCoreAppNameVariable, application_name);
  }
}

std::vector<HWND> AppWindowsOf(const ChildProcess& process) {
  return FindTopLevelWindows(kAppWindowClass, nullptr, process.ProcessId());
}

HWND WaitForAppWindow(const ChildProcess& process, std::chrono::milliseconds timeout) {
  HWND window = nullptr;
  WaitUntil(
      [&] {
        // A process that ends first stops the wait at once with null, instead of using up the
        // timeout.
        std::vector<HWND> windows = AppWindowsOf(process);
        window = windows.empty() ? nullptr : windows.front();
        return window != nullptr || !process.IsRunning();
      },
      timeout);
  return window;
}

ProcessResult CloseAndWait(ChildProcess& process, HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return process.Wait();
}

bool HasLoadedLibrary(const ChildProcess& process, const std::wstring& file_name) {
  HMODULE modules[1024];
  DWORD needed = 0;
  if (!K32EnumProcessModules(process.Handle(), modules, sizeof(modules), &needed)) return false;
  // needed is the size in bytes of the full module list, even when that exceeds the array, so both
  // bounds are required.
  for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
    wchar_t name[MAX_PATH] = {};
    if (K32GetModuleBaseNameW(process.Handle(), modules[i], name, MAX_PATH) > 0 &&
        _wcsicmp(name, file_name.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

bool WindowCaughtUp(HWND window, std::chrono::milliseconds timeout) {
  DWORD_PTR answer = 0;
  // The return value tells whether the window answered; answer itself may be 0 either way. Posted
  // messages may still be queued afterwards.
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()),
                             &answer) != 0;
}

std::vector<std::string> LinksReceived(const AppLaunch& launch) {
  std::vector<std::string> links;
  for (const std::string& line : launch.report.EngineLines(1)) {
    if (line.rfind("link ", 0) == 0) links.push_back(line.substr(5));
  }
  return links;
}

AppLaunch NamedInstall::Launch(const std::vector<std::wstring>& arguments,
                               const std::vector<std::pair<std::wstring, std::wstring>>& environment) {
  UiReport report(elsewhere.PathOf(L"ui-report-" + std::to_wstring(launches++) + L".txt"));
  ProcessOptions options = LaunchOptions(*this, arguments);
  NameTheApp(options, name);
  // Replaces the app.report entry that LaunchOptions put in, so the first launch writes
  // ui-report-0.txt, the next ui-report-1.txt.
  SetEnvironment(options, report.Environment().first, report.Path());
  // Applied last, so the caller's values win over the name and the report path set above.
  for (const auto& variable : environment) SetEnvironment(options, variable.first, variable.second);
  return {std::make_unique<ChildProcess>(options), report};
}

HWND NamedInstall::WaitForWindow(const ChildProcess& process, const std::wstring& title,
                                 std::chrono::milliseconds timeout) const {
  // An empty title stands for the app's name, so this cannot look for a window whose title is
  // empty.
  const std::wstring wanted = title.empty() ? name : title;
  HWND window = nullptr;
  WaitUntil(
      [&] {
        std::vector<HWND> found = FindTopLevelWindows(kAppWindowClass, wanted.c_str(), process.ProcessId());
        window = found.empty() ? nullptr : found.front();
        return window != nullptr || !process.IsRunning();
      },
      timeout);
  return window;
}

std::vector<HWND> NamedInstall::MainWindows() const {
  return FindTopLevelWindows(kAppWindowClass, name.c_str());
}
