// A process whose threads are all suspended, as a hung application looks to other processes,
// for as long as the object lives.
#ifndef TESTS_LAUNCHER_SUSPENDED_PROCESS_H_
#define TESTS_LAUNCHER_SUSPENDED_PROCESS_H_

#include <windows.h>

#include <vector>

class SuspendedProcess {
 public:
  // Suspends every thread that the process has now (a Toolhelp snapshot).
  explicit SuspendedProcess(DWORD process_id);
  // Resumes them.
  ~SuspendedProcess();
  SuspendedProcess(const SuspendedProcess&) = delete;
  SuspendedProcess& operator=(const SuspendedProcess&) = delete;

  // True when at least one thread was suspended.
  bool Ok() const { return !threads.empty(); }
  // Resumes the threads now; the destructor then does nothing.
  void Resume();

 private:
  std::vector<HANDLE> threads;
};

#endif  // TESTS_LAUNCHER_SUSPENDED_PROCESS_H_
