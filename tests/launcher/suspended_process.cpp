/*
 * Freezes a process by suspending its threads one by one, holding their handles until Resume or
 * destruction.
 */
#include "tests/launcher/suspended_process.h"

#include <tlhelp32.h>

#include "win32/owned_handles.h"

SuspendedProcess::SuspendedProcess(DWORD process_id) {
  UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return;
  THREADENTRY32 entry = {};
  // Thread32First fails unless dwSize is set.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
       more = Thread32Next(snapshot.Get(), &entry)) {
    // The snapshot covers threads system-wide, so owners are filtered here.
    if (entry.th32OwnerProcessID != process_id) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
      CloseHandle(thread);
      continue;
    }
    threads.push_back(thread);
  }
}

SuspendedProcess::~SuspendedProcess() { Resume(); }

void SuspendedProcess::Resume() {
  for (HANDLE thread : threads) {
    ResumeThread(thread);
    CloseHandle(thread);
  }
  // Emptying the list keeps the destructor's later call from reusing closed handles.
  threads.clear();
}
