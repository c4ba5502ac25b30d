// Child processes for tests: start a program with a given command line, environment and
// working directory, capture its standard output and standard error through pipes, wait
// for it with a timeout, or keep it running and kill it.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H_
#define TESTS_SUPPORT_CHILD_PROCESS_H_

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ProcessOptions {
  // Absolute Windows path of the program; it is also the command line's first word.
  std::wstring program;
  // Each argument is quoted so that CommandLineToArgvW in the child gives it back as is.
  std::vector<std::wstring> arguments;
  // Appended verbatim after a space when not empty, for command lines that quoting
  // cannot express (odd quotes, trailing line breaks).
  std::wstring raw_arguments;
  // Empty: the test's own working directory.
  std::wstring working_directory;
  // Variables set (or replaced) in the child's copy of the test's environment.
  std::vector<std::pair<std::wstring, std::wstring>> set_environment;
  // Variables removed from that copy (names compare case-insensitively). WINEPATH goes by
  // default, so the child finds its DLLs only where an installed copy would.
  std::vector<std::wstring> remove_environment = {L"WINEPATH"};
  // Extra CreateProcessW flags (for example CREATE_NEW_CONSOLE).
  DWORD creation_flags = 0;
};

struct ProcessResult {
  bool started = false;    // false: CreateProcessW failed; nothing else is set
  bool timed_out = false;  // the process outlived the timeout and was killed
  DWORD exit_code = 0;
  std::string standard_output;
  std::string standard_error;
};

// The default wait: long enough for a slow start under Wine, well inside ctest's 60 s.
constexpr std::chrono::milliseconds kDefaultProcessTimeout{20000};

// A started child process. Standard input is the null device; standard output and
// standard error are read continuously on helper threads, so a chatty child never blocks.
// The destructor kills a child that still runs.
class ChildProcess {
 public:
  // Starts the process; Started() tells whether that worked.
  explicit ChildProcess(const ProcessOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return process != nullptr; }
  DWORD ProcessId() const { return process_id; }
  // The process handle, borrowed (null if not started).
  HANDLE Handle() const { return process; }
  bool IsRunning() const;

  // Waits up to timeout for the process to end (killing it after that), then for its
  // output pipes to close, and gives exit code and output. Call it once.
  ProcessResult Wait(std::chrono::milliseconds timeout = kDefaultProcessTimeout);

  // Ends the process, and every process it started, at once with exit code 9 (no effect
  // once they have ended).
  void Kill();

 private:
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  DWORD process_id = 0;
  bool waited = false;
  std::string output;
  std::string error;
  std::thread output_reader;
  std::thread error_reader;
};

// Starts the process and waits for it: ChildProcess(options).Wait(timeout).
ProcessResult RunProcess(const ProcessOptions& options,
                         std::chrono::milliseconds timeout = kDefaultProcessTimeout);

// The argument quoted for a Windows command line, as CommandLineToArgvW reads it back.
std::wstring QuoteArgument(const std::wstring& argument);

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H_
