// What Linux knows of a Wine process: found by its program's path, read from /proc
// (through Wine's Z: drive) for CPU time, wake-ups and peak resident memory.
#ifndef BENCHMARK_LINUX_PROCESS_H_
#define BENCHMARK_LINUX_PROCESS_H_

#include <cstdint>
#include <string>
#include <string_view>

struct ProcessUsage {
  uint64_t cpu_ns = 0;             // time on a CPU, all threads
  uint64_t voluntary_switches = 0;  // wake-ups after a wait, all threads
  uint64_t involuntary_switches = 0;
  uint64_t peak_resident_kib = 0;  // VmHWM
};

// The Linux process id of the newest live Wine process that runs the program at
// `program_path` (the whole Windows path, ignoring case), or 0. Wine names a process by its
// Windows program path in /proc/N/cmdline; the environment there is not the Windows one.
// Other Wine sessions on the machine may run a program of the same name from elsewhere.
int FindLinuxProcess(const std::wstring& program_path);

// The first element of a /proc cmdline text (NUL-separated), lower-cased.
std::string CommandProgram(std::string_view cmdline);

// The start time (field 22, in clock ticks since boot) from a /proc stat text.
uint64_t StatStartTime(std::string_view stat);

// Reads the usage of Linux process `pid`; false when it is gone.
bool ReadProcessUsage(int pid, ProcessUsage* usage);

// The number after "`field`:" in a /proc status text, or 0 when the field is missing.
uint64_t StatusField(std::string_view status, std::string_view field);

// The CPU time in nanoseconds from a /proc schedstat text (its first number).
uint64_t SchedstatCpuNs(std::string_view schedstat);

// The CPU time in nanoseconds from a /proc stat text (utime + stime), for kernels without
// schedstat; `ticks_per_second` is the kernel's USER_HZ.
uint64_t StatCpuNs(std::string_view stat, uint64_t ticks_per_second);

#endif  // BENCHMARK_LINUX_PROCESS_H_
