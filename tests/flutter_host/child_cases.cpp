/*
 * One executable plays both roles: main takes an option plus a case name as the child side and
 * leaves other command lines to the test runner. RunChildCase is the parent side, passing the
 * report's path through the environment and the script through the data folder. The child answers
 * with its exit code and the lines in the report.
 */
#include "tests/flutter_host/child_cases.h"

#include <windows.h>

#include <gmock/gmock.h>

#include <chrono>

#include "flutter_host/flutter_window.h"
#include "launcher/app_bundle.h"
#include "tests/support/text_files.h"

namespace {

constexpr wchar_t kChildCaseOption[] = L"--child-case";
constexpr wchar_t kProgramName[] = L"flutter_host_tests.exe";

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The exit code tells how far the case got: 2 without a report path, 3 when the window does not
// open, 4 when the script is not done within 20 seconds.
int RunScript() {
  wchar_t report_path[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(kUiReportVariable, report_path, MAX_PATH) == 0) return 2;
  UiReport report(report_path);
  FlutterWindow window(AppBundle(L"data"));
  if (!window.Open(L"flutter-host child case", WindowOrigin{10, 10}, WindowExtent{800, 600}, true)) return 3;
  bool done = PumpMessagesUntil([&] { return report.Has("engine 1 script-done"); }, std::chrono::seconds(20));
  return done ? 0 : 4;
}

}  // namespace

ProcessResult RunChildCase(const TempFolder& folder, const std::wstring& name, const std::string& script,
                           const UiReport& report) {
  if (!folder.CopyFileIn(ThisProgram(), kProgramName) || !WriteUiData(folder, L"data", script)) return {};
  ProcessOptions options;
  options.program = folder.PathOf(kProgramName);
  options.arguments = {kChildCaseOption, name};
  options.set_environment = {report.Environment()};
  // The child finds the bundle's DLLs where this program does.
  options.remove_environment = {};
  return RunProcess(options);
}

int main(int argc, char** argv) {
  if (argc == 3 && Utf8ToWide(argv[1]) == kChildCaseOption) {
    if (Utf8ToWide(argv[2]) == kRunScriptCase) return RunScript();
    return 1;
  }
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
