#include "launcher/debug_console.h"

#include <flutter_windows.h>
#include <io.h>

#include <cstdio>
#include <ios>

namespace {

// Makes descriptor target a duplicate of stdout's descriptor, if stdout still has one: a
// stream whose reopen failed is closed, and duplicating its -1 would be an invalid call.
void DuplicateStdoutDescriptor(int target) {
  const int stdout_descriptor = _fileno(stdout);
  if (stdout_descriptor >= 0) _dup2(stdout_descriptor, target);
}

}  // namespace

bool ShouldAttachDebugConsole(const ConsoleAttachFunction& attach_console,
                              const DebuggerPresenceFunction& debugger_present) {
  return !attach_console(ATTACH_PARENT_PROCESS) && debugger_present();
}

void AttachDebugConsole() {
  if (!AllocConsole()) return;
  FILE* reopened = nullptr;
  if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) DuplicateStdoutDescriptor(1);
  if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) DuplicateStdoutDescriptor(2);
  std::ios::sync_with_stdio(true);
  FlutterDesktopResyncOutputStreams();
}
