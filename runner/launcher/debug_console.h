// The console of a launch: the parent's console when there is one, else, under a
// debugger, a console of the process's own that standard output and error are sent to.
#ifndef LAUNCHER_DEBUG_CONSOLE_H_
#define LAUNCHER_DEBUG_CONSOLE_H_

#include <windows.h>

#include <functional>

// Attaches the process to a console as AttachConsole does.
using ConsoleAttachFunction = std::function<BOOL(DWORD process_id)>;
// Tells whether a debugger is attached, as IsDebuggerPresent does.
using DebuggerPresenceFunction = std::function<BOOL()>;

// Attaches the process to its parent's console through |attach_console| (called with
// ATTACH_PARENT_PROCESS). True when that failed and |debugger_present| reports a debugger:
// the launch then wants AttachDebugConsole. When the attach succeeds the process keeps the
// parent's console and the answer is false.
bool ShouldAttachDebugConsole(const ConsoleAttachFunction& attach_console = AttachConsole,
                              const DebuggerPresenceFunction& debugger_present = IsDebuggerPresent);

// Creates a console for the process and re-binds stdout and stderr (and the C++ streams,
// and the embedding's own output) to it. Does nothing when no console can be created.
void AttachDebugConsole();

#endif  // LAUNCHER_DEBUG_CONSOLE_H_
