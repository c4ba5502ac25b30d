// The core hand-off: every launch first goes to the core library libquillmor.dll, which
// either takes it entirely or answers with strings for the UI, and tells whether
// installation is disabled and what the application is called.
#ifndef LAUNCHER_CORE_HANDOFF_H_
#define LAUNCHER_CORE_HANDOFF_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/window_launch.h"

// The part of the launch that opens a window, as RunWindowLaunch: given the argument list,
// the core's strings and the application name, returns the process exit code.
using WindowLaunchFunction = std::function<int(const std::vector<std::string>& arguments,
                                               const std::vector<std::string>& core_arguments,
                                               const std::wstring& application_name)>;

// Loads libquillmor.dll from the executable's own folder or the system folders, never
// from the working directory or PATH. Null when it is in neither or does not load. The
// library stays loaded for the life of the process.
HMODULE LoadCoreLibrary();

// Hands the launch to core (null when it could not be loaded) and returns the process
// exit code: 1 after a line on standard output when core is null or lacks
// quillmor_core_main_args or free_c_args; 0 when the core takes the launch; otherwise
// the result of window_launch, called with the trimmed arguments of command_line (every
// exact "--install" removed when the core disables installation), a copy of the core's
// strings and the application name ("TessmarnRemote" unless the core names another).
int HandOffToCore(HMODULE core, const wchar_t* command_line = GetCommandLineW(),
                  const WindowLaunchFunction& window_launch = RunWindowLaunch);

#endif  // LAUNCHER_CORE_HANDOFF_H_
