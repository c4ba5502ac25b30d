#include "report.h"

#include <windows.h>

#include <string>

#include "engine.h"
#include "standin_control.h"

namespace {

constexpr wchar_t kReportVariable[] = L"STANDIN_UI_REPORT";
constexpr char kReportedEventsVariable[] = "STANDIN_UI_REPORT_EVENTS";

// The line's event: the word after "engine <id>", or else its first word.
std::string_view EventOf(std::string_view line) {
  constexpr std::string_view kEnginePrefix = "engine ";
  if (line.substr(0, kEnginePrefix.size()) == kEnginePrefix) {
    size_t id_end = line.find(' ', kEnginePrefix.size());
    line = id_end == std::string_view::npos ? std::string_view() : line.substr(id_end + 1);
  }
  return line.substr(0, line.find(' '));
}

// Whether the report keeps the line: every one, unless STANDIN_UI_REPORT_EVENTS lists the
// events to keep, separated by commas. A benchmark keeps only the lines it waits for: each
// line costs the process that writes it a few file calls, which a real engine never makes.
bool IsReported(std::string_view line) {
  char events[256];
  DWORD length = GetEnvironmentVariableA(kReportedEventsVariable, events, sizeof(events));
  if (length == 0 || length >= sizeof(events)) {
    return true;
  }
  std::string_view event = EventOf(line);
  std::string_view listed(events, length);
  for (size_t start = 0; start <= listed.size();) {
    size_t end = listed.find(',', start);
    if (end == std::string_view::npos) {
      end = listed.size();
    }
    if (listed.substr(start, end - start) == event) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

void AppendReportLine(std::string_view line) {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(kReportVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || !IsReported(line)) {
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
