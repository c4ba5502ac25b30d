// The console of a launch: the parent's console when there is one, else, under a
// debugger, a console of the process's own that standard output and error are sent to.
#ifndef LAUNCHER_DEBUG_CONSOLE_H_
#define LAUNCHER_DEBUG_CONSOLE_H_

#include <windows.h>

// Attaches the process to its parent's console through attach_parent_console (called with
// ATTACH_PARENT_PROCESS). True when that failed and debugger_present reports a debugger:
// the launch then wants AttachDebugConsole. When the attach succeeds the process keeps the
// parent's console and the answer is false. The parameters default to the Win32 calls.
bool ShouldAttachDebugConsole(BOOL(WINAPI* attach_parent_console)(DWORD) = &AttachConsole,
                              BOOL(WINAPI* debugger_present)() = &IsDebuggerPresent);

// Creates a console for the process and re-binds stdout and stderr (and the C++ streams,
// and the embedding's own output) to it. Does nothing when no console can be created.
void AttachDebugConsole();

#endif  // LAUNCHER_DEBUG_CONSOLE_H_
