// Starting the measured programs and timing them with the performance counter.
#ifndef BENCHMARK_CHILD_PROCESS_H_
#define BENCHMARK_CHILD_PROCESS_H_

#include <windows.h>

#include <string>
#include <vector>

#include "win32/owned_handles.h"

// The performance counter in milliseconds; comparable across processes.
double NowMs();
// Converts a performance-counter value to the scale of NowMs.
double CounterToMs(LONGLONG counter);

struct ChildProcess {
  UniqueKernelHandle process;
  DWORD process_id = 0;
  double start_ms = 0;  // taken right before CreateProcessW
};

// Starts `program` with `arguments` (each quoted), inheriting this process's environment,
// with the null device as its standard handles. Returns false when CreateProcessW fails.
bool StartChild(const std::wstring& program, const std::vector<std::wstring>& arguments, ChildProcess* child);

// Waits up to `timeout_ms` for the child to end; true with the time and exit code when it did.
bool WaitForExit(const ChildProcess& child, DWORD timeout_ms, double* exit_ms, DWORD* exit_code);

// Ends a child that outlived its measurement.
void KillChild(const ChildProcess& child);

// Sets environment variables for the children started while it lives, and restores the
// previous values when it goes.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Sets `name` to `value`; an empty value removes the variable.
  void Set(const std::wstring& name, const std::wstring& value);

 private:
  struct Saved {
    std::wstring name;
    bool existed;
    std::wstring value;
  };
  std::vector<Saved> saved;
};

#endif  // BENCHMARK_CHILD_PROCESS_H_
