/*
 * Appends lines to the report file named by an environment variable. The file is opened and closed
 * for each line; without a usable path or an open file the line is silently dropped. The Standin
 * functions check their pointers, then pass on a plain line or one prefixed with the engine's id.
 */
#include "report.h"

#include <windows.h>

#include <string>

#include "engine.h"
#include "standin_control.h"

namespace {

constexpr wchar_t kReportVariable[] = L"STANDIN_UI_REPORT";

}  // namespace

void AppendReportLine(std::string_view line) {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(kReportVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return;
  }
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  std::string text(line);
  text.push_back('\n');
  // Several processes append to one report; under Wine an appending write is not atomic
  // across processes, so each line is written whole under an exclusive lock.
  OVERLAPPED whole_file{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole_file)) {
    LARGE_INTEGER end{};
    // Found only after the lock is held: a position taken earlier could be out of date and
    // overwrite another process's line.
    SetFilePointerEx(file, end, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole_file);
  }
  CloseHandle(file);
}

void StandinReport(const char* line) {
  if (line != nullptr) {
    AppendReportLine(line);
  }
}

void StandinReportForRegistrar(FlutterDesktopPluginRegistrarRef registrar, const char* what) {
  if (registrar != nullptr && what != nullptr) {
    ReportEngine(registrar->engine, what);
  }
}

// A null registrar is reported too, on a line without an engine id, since there is no engine to
// name.
void StandinReportPlugin(FlutterDesktopPluginRegistrarRef registrar, const char* library) {
  if (library == nullptr) {
    return;
  }
  if (registrar == nullptr) {
    AppendReportLine(std::string("plugin-null-registrar ") + library);
    return;
  }
  ReportEngine(registrar->engine, std::string("plugin ") + library + " " + registrar->key);
}
