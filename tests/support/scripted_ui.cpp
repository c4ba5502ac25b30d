/*
 * Writes the script files that a test's UI runs and reads back the report it produces. Each query
 * reads the report file afresh, so results follow a file that is still growing, and WaitFor simply
 * repeats such a query. The message pump serves tests whose engine works on the calling thread.
 */
#include "tests/support/scripted_ui.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/text_files.h"
#include "tests/support/wait_until.h"

namespace {

constexpr char kEnginePrefix[] = "engine ";

}  // namespace

bool PumpMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Checked after the queue is drained and before the deadline, so even a zero timeout runs the
    // pending messages and tests the condition once.
    if (condition()) {
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    // Wakes for new input, or after 10 ms at most so that a condition that changes without a
    // message is noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 10)),
                              QS_ALLINPUT);
  }
}

void PumpMessagesFor(std::chrono::milliseconds duration) {
  PumpMessagesUntil([] { return false; }, duration);
}

bool WriteUiData(const TempFolder& folder, const std::wstring& relative, const std::string& script) {
  return folder.WriteFile(relative + L"\\flutter_assets\\AssetManifest.json", "{}\n") &&
         folder.WriteFile(relative + L"\\icudtl.dat", "icu\n") && folder.WriteFile(relative + L"\\app.so", script);
}

bool ReplaceUiScript(const TempBundle& bundle, const std::string& script) {
  return bundle.WriteFile(L"data\\app.so", script);
}

std::vector<std::string> UiReport::Lines() const {
  return ReadFileLines(path);
}

std::vector<std::string> UiReport::EngineLines(int engine) const {
  // The trailing space keeps engine 1 from matching the lines of "engine 12 ".
  std::string prefix = kEnginePrefix + std::to_string(engine) + " ";
  std::vector<std::string> lines;
  for (const std::string& line : Lines()) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      lines.push_back(line.substr(prefix.size()));
    }
  }
  return lines;
}

std::vector<std::string> UiReport::EntrypointArguments(int engine) const {
  const std::string kArgument = "arg ";
  std::vector<std::string> arguments;
  for (const std::string& line : EngineLines(engine)) {
    if (line.compare(0, kArgument.size(), kArgument) == 0) {
      arguments.push_back(line.substr(kArgument.size()));
    }
  }
  return arguments;
}

bool UiReport::Has(const std::string& line) const {
  std::vector<std::string> lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int UiReport::NewestEngine() const {
  int newest = 0;
  for (const std::string& line : Lines()) {
    int engine = 0;
    char word[8] = "";
    // The width 7 leaves room for the terminator in word. Later matches overwrite earlier ones, so
    // the last "run" line wins, not the highest id.
    if (std::sscanf(line.c_str(), "engine %d %7s", &engine, word) == 2 && std::string(word) == "run") {
      newest = engine;
    }
  }
  return newest;
}

bool UiReport::WaitFor(const std::string& line, std::chrono::milliseconds timeout) const {
  return WaitUntil([&] { return Has(line); }, timeout);
}

ScopedUiReport::ScopedUiReport(const UiReport& report) {
  SetEnvironmentVariableW(kUiReportVariable, report.Path().c_str());
}

ScopedUiReport::~ScopedUiReport() {
  // Removes the variable; a value it had before the object was made does not come back.
  SetEnvironmentVariableW(kUiReportVariable, nullptr);
}
