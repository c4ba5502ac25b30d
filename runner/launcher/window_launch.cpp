#include "launcher/window_launch.h"

#include <windows.h>

#include <objbase.h>

#include <vector>

#include "flutter_host/flutter_window.h"
#include "launcher/app_bundle.h"
#include "launcher/command_line.h"
#include "launcher/debug_console.h"
#include "launcher/launch_coordination.h"
#include "launcher/launch_system.h"
#include "launcher/lower_integrity_senders.h"
#include "launcher/single_instance.h"
#include "launcher/ui_libraries.h"
#include "window/window_placement.h"

namespace {

constexpr wchar_t kBundleFolder[] = L"data";
constexpr wchar_t kConnectionManagerTitleSuffix[] = L" - Connection Manager";
constexpr wchar_t kInstallerTitleSuffix[] = L" - Install";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Until the window is destroyed and posts WM_QUIT.
void RunMessageLoop() {
  MSG message;
  // GetMessageW answers -1 on failure; looping on it would spin for ever.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

WindowKind WindowKindFor(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return WindowKind::kMain;
  if (StartsWith(arguments.front(), kConnectionManagerOption)) return WindowKind::kConnectionManager;
  if (StartsWith(arguments.front(), kInstallOption)) return WindowKind::kInstaller;
  return WindowKind::kMain;
}

std::wstring WindowTitle(const std::wstring& application_name, WindowKind kind) {
  switch (kind) {
    case WindowKind::kConnectionManager:
      return application_name + kConnectionManagerTitleSuffix;
    case WindowKind::kInstaller:
      return application_name + kInstallerTitleSuffix;
    case WindowKind::kMain:
      break;
  }
  return application_name;
}

std::vector<std::string> EntrypointArguments(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& core_arguments) {
  std::vector<std::string> entrypoint_arguments = arguments;
  entrypoint_arguments.insert(entrypoint_arguments.end(), core_arguments.begin(),
                              core_arguments.end());
  return entrypoint_arguments;
}

int RunWindowLaunch(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& core_arguments,
                    const std::wstring& application_name) {
  const bool exempt = IsExemptFromSingleInstance(arguments);
  // Arguments go to a running main window through the link plugin, or to a window of this
  // launch, which needs that plugin as well.
  if (!arguments.empty() && !exempt && !LoadLinkLibraries()) return 1;
  const LaunchSystem system = Win32LaunchSystem(application_name);
  CoordinatedLaunch launch = BeginLaunch(!arguments.empty(), exempt, system);
  RunLaunch(launch, system);
  if (launch.step == LaunchStep::kHandedOver) return 1;

  // Before the console, which hands the embedding its new output.
  if (!LoadWindowLibraries()) return 1;
  if (ShouldAttachDebugConsole()) AttachDebugConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  AppBundle bundle(kBundleFolder);
  const WindowKind kind = WindowKindFor(arguments);
  bundle.entrypoint_arguments = EntrypointArguments(arguments, core_arguments);
  // Decided before the window's engine starts: a window that gives way to an earlier main
  // window never runs the UI, which would act on this launch's arguments as well.
  FlutterWindow window(
      bundle,
      [&](HWND own_window) {
        AllowHandOverFromLowerIntegrity(own_window);
        OwnWindowOpened(launch, own_window);
        RunLaunch(launch, system);
        return launch.step == LaunchStep::kStartUi;
      },
      [&](HWND) {
        FirstFrameRendered(launch);
        RunLaunch(launch, system);
      });
  const WindowPlacement placement = InitialWindowPlacement();
  const std::wstring title = WindowTitle(application_name, kind);

  const bool show_in_taskbar = kind != WindowKind::kConnectionManager;
  if (!window.Open(title, placement.origin, placement.size, show_in_taskbar)) {
    // Before the lock: no other launch may hand itself to a window that failed to open or
    // gave way.
    window.Teardown();
    AbandonLaunch(launch, system);
    return 1;
  }
  // Its plugins are registered; a window that settled meanwhile still goes first.
  UiStarted(launch);
  RunLaunch(launch, system);
  if (launch.step == LaunchStep::kHandedOver) {
    window.Teardown();
    return 1;
  }
  window.SetExitOnClose(true);

  RunMessageLoop();
  CoUninitialize();
  return 0;
}
