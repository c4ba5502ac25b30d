/*
 * Launches child processes and times them on the performance counter, whose readings are all
 * turned into milliseconds by one conversion. A start stores the process handle and start time in
 * the ChildProcess, which the wait and kill calls then use. Environment overrides change this
 * process's own block, which a child copies at creation, so they must be in place before the
 * start.
 */
#include "benchmark/child_process.h"

namespace {

double CounterFrequency() {
  static const double frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return static_cast<double>(value.QuadPart);
  }();
  return frequency;
}

void AppendQuoted(const std::wstring& argument, std::wstring* command_line) {
  command_line->push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: one backslash and a quote become three
    // backslashes and a quote, while those before other characters stay single.
    command_line->append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    command_line->push_back(c);
  }
  // Doubled so that a trailing backslash, as in C:\dir\, does not escape the closing quote.
  command_line->append(backslashes * 2, L'\\');
  command_line->push_back(L'"');
}

bool ReadVariable(const std::wstring& name, std::wstring* value) {
  DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) {
    return false;
  }
  value->resize(size);
  DWORD length = GetEnvironmentVariableW(name.c_str(), value->data(), size);
  // The first call's size counts the terminating null and this length does not, so the resize
  // drops it.
  value->resize(length);
  return true;
}

}  // namespace

double CounterToMs(LONGLONG counter) {
  return static_cast<double>(counter) * 1000.0 / CounterFrequency();
}

double NowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return CounterToMs(now.QuadPart);
}

bool StartChild(const std::wstring& program, const std::vector<std::wstring>& arguments, ChildProcess* child) {
  std::wstring command_line;
  AppendQuoted(program, &command_line);
  for (const std::wstring& argument : arguments) {
    command_line.push_back(L' ');
    AppendQuoted(argument, &command_line);
  }
  // What the children write must not mix with the table on our standard output.
  static const HANDLE null_device = [] {
    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                       OPEN_EXISTING, 0, nullptr);
  }();
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_device;
  startup.hStdOutput = null_device;
  startup.hStdError = null_device;
  PROCESS_INFORMATION started = {};
  child->start_ms = NowMs();
  // Only the null device is inheritable, so only it is passed on.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return false;
  }
  // The caller owns both returned handles; the thread's is not needed, and the process's goes to
  // `child`.
  CloseHandle(started.hThread);
  child->process.Reset(started.hProcess);
  child->process_id = started.dwProcessId;
  return true;
}

bool WaitForExit(const ChildProcess& child, DWORD timeout_ms, double* exit_ms, DWORD* exit_code) {
  if (WaitForSingleObject(child.process.Get(), timeout_ms) != WAIT_OBJECT_0) {
    return false;
  }
  *exit_ms = NowMs();
  GetExitCodeProcess(child.process.Get(), exit_code);
  return true;
}

void KillChild(const ChildProcess& child) {
  TerminateProcess(child.process.Get(), 255);
  // TerminateProcess only requests the end, so this waits up to five seconds for it to happen.
  WaitForSingleObject(child.process.Get(), 5000);
}

ScopedEnvironment::~ScopedEnvironment() {
  // Newest first: if a name was set twice, the entry holding its original value is applied last.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    SetEnvironmentVariableW(it->name.c_str(), it->existed ? it->value.c_str() : nullptr);
  }
}

void ScopedEnvironment::Set(const std::wstring& name, const std::wstring& value) {
  Saved entry{name, false, {}};
  // A variable that did not exist is recorded as such, so the destructor removes it instead of
  // leaving it empty.
  entry.existed = ReadVariable(name, &entry.value);
  saved.push_back(std::move(entry));
  SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
}
