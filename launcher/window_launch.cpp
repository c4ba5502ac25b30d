/*
 * Carries one launch from the single-instance check to the end of its message loop. The launch
 * lock is held from before that check until the window is open, so a launch waiting for it can
 * then find the window. Giving way to a running instance and failing to open the window both
 * return 1; a finished message loop returns 0.
 */
#include "launcher/window_launch.h"

#include <windows.h>

#include <objbase.h>

#include "flutter_host/flutter_window.h"
#include "launcher/app_bundle.h"
#include "launcher/command_line.h"
#include "launcher/debug_console.h"
#include "launcher/launch_lock.h"
#include "launcher/single_instance.h"
#include "window/window_placement.h"

namespace {

constexpr wchar_t kBundleFolder[] = L"data";
constexpr wchar_t kConnectionManagerTitleSuffix[] = L" - Connection Manager";
constexpr wchar_t kInstallTitleSuffix[] = L" - Install";

bool StartsWith(const std::string& text, const char* prefix) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // does not scan the rest of the text.
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

int RunWindowLaunch(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& core_arguments,
                    const std::wstring& application_name) {
  LaunchLock launch_lock = AcquireLaunchLock(application_name, arguments);
  if (ActivateRunningInstance(application_name, arguments, launch_lock)) return 1;

  // The test is more than a query: it also attaches the process to its parent's console where
  // there is one.
  if (ShouldAttachDebugConsole()) AttachDebugConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  AppBundle project(kBundleFolder);
  // Only the first argument selects the mode; without arguments the empty string matches neither
  // option.
  const std::string first_argument = arguments.empty() ? std::string() : arguments.front();
  const bool connection_manager = StartsWith(first_argument, kConnectionManagerOption);
  const bool install = StartsWith(first_argument, kInstallOption);
  project.entrypoint_arguments = arguments;
  // The launch's own arguments stay in front, followed by the core's.
  project.entrypoint_arguments.insert(project.entrypoint_arguments.end(), core_arguments.begin(),
                                      core_arguments.end());

  FlutterWindow window(project);
  WindowOrigin origin;
  WindowExtent size;
  InitialWindowPlacement(origin, size);

  std::wstring title = application_name;
  if (connection_manager) {
    title += kConnectionManagerTitleSuffix;
  } else if (install) {
    title += kInstallTitleSuffix;
  }
  // A window that failed to open goes, with the window object, before the lock: no other
  // launch may hand itself to it.
  if (!window.Open(title, origin, size, !connection_manager)) return 1;
  launch_lock.Release();
  window.SetExitOnClose(true);

  // The loop ends on WM_QUIT, for which GetMessageW returns 0; the exit code in that message is
  // not used.
  MSG message;
  // GetMessageW answers -1 on failure; looping on it would spin for ever.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  return 0;
}
