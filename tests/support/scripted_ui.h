// The scripted UI for tests: data folders that run a given script, and the report file
// in which the stand-in engine and plugins write one line per thing they see (the line
// formats are in standins/README.md).
#ifndef TESTS_SUPPORT_SCRIPTED_UI_H_
#define TESTS_SUPPORT_SCRIPTED_UI_H_

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

// The variable that names the report file, for the engine and the plugins.
inline constexpr wchar_t kUiReportVariable[] = L"STANDIN_UI_REPORT";

// Writes a data folder at `relative` inside `folder` ("data" for a bundle copy):
// flutter_assets\, icudtl.dat, and app.so holding `script`. False on failure.
bool WriteUiData(const TempFolder& folder, const std::wstring& relative, const std::string& script);

// Replaces the script (data\app.so) of a bundle copy. False on failure.
bool ReplaceUiScript(const TempBundle& bundle, const std::string& script);

// Runs this thread's messages (an in-process engine's work) until `condition` holds or
// `timeout` has passed. True if the condition came true.
bool PumpMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Runs this thread's messages for `duration`.
void PumpMessagesFor(std::chrono::milliseconds duration);

// A report file, read while its writers still run.
class UiReport {
 public:
  // The report at `path`, which need not exist yet.
  explicit UiReport(std::wstring path) : path(std::move(path)) {}

  // The report file "ui-report.txt" inside `folder`.
  explicit UiReport(const TempFolder& folder) : UiReport(folder.PathOf(L"ui-report.txt")) {}

  const std::wstring& Path() const { return path; }

  // For ProcessOptions::set_environment: makes a child process write this report.
  std::pair<std::wstring, std::wstring> Environment() const { return {kUiReportVariable, path}; }

  // Every line so far; none before the file exists.
  std::vector<std::string> Lines() const;

  // The lines of one engine, without their "engine <id> " prefix.
  std::vector<std::string> EngineLines(int engine) const;

  // The entrypoint arguments that engine `engine` received, in order.
  std::vector<std::string> EntrypointArguments(int engine) const;

  bool Has(const std::string& line) const;

  // The id of the engine that started last (its "run" line); 0 when none did.
  int NewestEngine() const;

  // Waits until `line` is in the report. True if it came within `timeout`.
  bool WaitFor(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  std::wstring path;
};

// Makes the engine and plugins of this process write `report` while the object lives.
class ScopedUiReport {
 public:
  explicit ScopedUiReport(const UiReport& report);
  ~ScopedUiReport();
  ScopedUiReport(const ScopedUiReport&) = delete;
  ScopedUiReport& operator=(const ScopedUiReport&) = delete;
};

#endif  // TESTS_SUPPORT_SCRIPTED_UI_H_
