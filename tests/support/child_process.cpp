/*
 * Builds a command line and an environment block from the options, starts the program suspended
 * with its output and error on pipes, and puts it in a job object before letting it run. Two
 * reader threads then own the pipes' read ends and fill the output and error strings, which Wait
 * touches only after joining them. A failed start leaves the process handle null, and the other
 * methods test for that. The destructor goes through Kill and Wait when nobody has waited, because
 * a reader thread must be joined before its std::thread is destroyed.
 */
#include "tests/support/child_process.h"

#include <cwctype>
#include <map>
#include <mutex>

#include "win32/owned_handles.h"

namespace {

// Children started at the same time must not inherit each other's pipe ends, or a pipe
// would stay open until every child had ended: inheritable copies exist only inside this.
std::mutex& StartMutex() {
  static std::mutex mutex;
  return mutex;
}

// Makes "Path" and "PATH" one key, as Windows treats variable names. The map keeps the spelling
// that was inserted first.
struct CaseInsensitiveLess {
  bool operator()(const std::wstring& left, const std::wstring& right) const {
    return _wcsicmp(left.c_str(), right.c_str()) < 0;
  }
};

std::wstring EnvironmentBlock(const ProcessOptions& options) {
  std::map<std::wstring, std::wstring, CaseInsensitiveLess> variables;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';
       entry += wcslen(entry) + 1) {
    std::wstring text = entry;
    // Entries such as "=C:=C:\dir" start with '=' and keep it as part of the name.
    size_t equals = text.find(L'=', 1);
    // For "=C:=C:\dir" the search from index 1 finds the '=' at 3, giving the name "=C:" and the
    // value "C:\dir".
    if (equals == std::wstring::npos) continue;
    variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  // Removal comes before setting, so a name in both lists ends up set.
  for (const std::wstring& name : options.remove_environment) variables.erase(name);
  for (const auto& [name, value] : options.set_environment) variables[name] = value;
  std::wstring block;
  for (const auto& [name, value] : variables) {
    block += name + L"=" + value;
    block.push_back(L'\0');
  }
  // An empty string ends the block, so the last variable is followed by two null characters.
  block.push_back(L'\0');
  return block;
}

std::wstring CommandLine(const ProcessOptions& options) {
  std::wstring command_line = QuoteArgument(options.program);
  for (const std::wstring& argument : options.arguments) {
    command_line += L" " + QuoteArgument(argument);
  }
  if (!options.raw_arguments.empty()) command_line += L" " + options.raw_arguments;
  return command_line;
}

// Owns the pipe handle and closes it. ReadFile fails once the last write end is closed, which ends
// the loop.
void ReadAll(HANDLE pipe, std::string* sink) {
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(pipe, chunk, sizeof(chunk), &read, nullptr) && read > 0) {
    sink->append(chunk, read);
  }
  CloseHandle(pipe);
}

HANDLE InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  return copy;
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& argument) {
  // Backslashes alone need no quoting, since they are literal unless a quote follows. An empty
  // argument must become "" or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    if (character == L'"') {
      // Backslashes before a quote are doubled and one more escapes the quote: one backslash and a
      // quote become three backslashes and a quote.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(character);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

ChildProcess::ChildProcess(const ProcessOptions& options) {
  SECURITY_ATTRIBUTES plain{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  HANDLE output_read = nullptr, output_write = nullptr;
  HANDLE error_read = nullptr, error_write = nullptr;
  if (!CreatePipe(&output_read, &output_write, &plain, 0)) return;
  if (!CreatePipe(&error_read, &error_write, &plain, 0)) {
    CloseHandle(output_read);
    CloseHandle(output_write);
    return;
  }
  UniqueKernelHandle null_input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  std::wstring command_line = CommandLine(options);
  std::wstring environment = EnvironmentBlock(options);
  PROCESS_INFORMATION info{};
  BOOL created = FALSE;
  {
    // Declared before the copies, so it is released only after they are closed.
    std::lock_guard<std::mutex> lock(StartMutex());
    UniqueKernelHandle child_input(InheritableCopy(null_input.Get()));
    UniqueKernelHandle child_output(InheritableCopy(output_write));
    UniqueKernelHandle child_error(InheritableCopy(error_write));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input.Get();
    startup.hStdOutput = child_output.Get();
    startup.hStdError = child_error.Get();
    // CreateProcessW may write into the command line, hence the mutable buffer. Suspended, the
    // child cannot start processes of its own before it is in the job.
    created = CreateProcessW(
        options.program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
        CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED | options.creation_flags,
        environment.data(),
        options.working_directory.empty() ? nullptr : options.working_directory.c_str(), &startup,
        &info);
  }
  // With these write ends open in the parent, the readers would never see the end of the output.
  CloseHandle(output_write);
  CloseHandle(error_write);
  if (!created) {
    CloseHandle(output_read);
    CloseHandle(error_read);
    return;
  }
  // In a job of its own, so that Kill also ends what the child started, which would
  // otherwise keep the pipes open.
  job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) AssignProcessToJobObject(job, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  process = info.hProcess;
  process_id = info.dwProcessId;
  output_reader = std::thread(ReadAll, output_read, &output);
  error_reader = std::thread(ReadAll, error_read, &error);
}

ChildProcess::~ChildProcess() {
  if (process == nullptr) return;
  if (!waited) {
    Kill();
    Wait(std::chrono::milliseconds(5000));
  }
  CloseHandle(process);
  if (job != nullptr) CloseHandle(job);
}

bool ChildProcess::IsRunning() const {
  return process != nullptr && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

ProcessResult ChildProcess::Wait(std::chrono::milliseconds timeout) {
  ProcessResult result;
  // A second call gets an empty result with started false, as after a failed start.
  if (process == nullptr || waited) return result;
  waited = true;
  result.started = true;
  if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) == WAIT_TIMEOUT) {
    result.timed_out = true;
    Kill();
    // Termination is asynchronous; the exit code is final only once the handle is signaled.
    WaitForSingleObject(process, INFINITE);
  }
  GetExitCodeProcess(process, &result.exit_code);
  if (output_reader.joinable()) output_reader.join();
  if (error_reader.joinable()) error_reader.join();
  result.standard_output = std::move(output);
  result.standard_error = std::move(error);
  return result;
}

void ChildProcess::Kill() {
  if (process == nullptr) return;
  if (job != nullptr) TerminateJobObject(job, 9);
  // Covers the case in which no job could be created or joined.
  TerminateProcess(process, 9);
}

ProcessResult RunProcess(const ProcessOptions& options, std::chrono::milliseconds timeout) {
  ChildProcess child(options);
  return child.Wait(timeout);
}
