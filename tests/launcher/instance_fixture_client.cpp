/*
 * Runs the helper executable in a chosen mode and follows it through a text file that both sides
 * append to. Each start method replaces the owned child process, passing the mode, a name and the
 * record path as its first arguments; the waits then poll the record or the desktop's windows
 * until the expected state shows or time runs out. The record is not emptied between starts, so a
 * line left by an earlier helper would satisfy a later wait.
 */
#include "tests/launcher/instance_fixture_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "tests/support/text_files.h"
#include "tests/support/top_level_windows.h"
#include "tests/support/wait_until.h"
#include "window/window_class.h"

std::wstring InstanceFixtureProgram() { return FixturePath(L"single_instance_fixture.exe"); }

ProcessOptions InstanceFixtureOptions(const std::wstring& program,
                                      const std::vector<std::wstring>& arguments) {
  ProcessOptions options;
  options.program = program;
  options.arguments = arguments;
  options.remove_environment.clear();
  return options;
}

// Slashes from parameterised tests become dots, so "Holders/EndedHolderTest" and
// "DoesNotDelay/Exited" in process 1234 give "Holders.EndedHolderTest.DoesNotDelay.Exited.1234"
// plus suffix. Two calls in one test with the same suffix return the same name.
std::wstring UniqueName(const std::wstring& suffix) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                     : std::string("instance");
  std::replace(name.begin(), name.end(), '/', '.');
  return Utf8ToWide(name) + L"." + std::to_wstring(GetCurrentProcessId()) + suffix;
}

// folder is declared before record_path and so is built first; swapping the members would use it
// before it exists.
RecordingFixture::RecordingFixture() : record_path(folder.PathOf(L"record.txt")) {}

std::vector<std::string> RecordingFixture::Lines() const { return ReadFileLines(record_path); }

void RecordingFixture::Append(const std::string& line) const {
  // Append-only access puts the write at the current end of the file, and the share flags admit a
  // helper that has the file open.
  HANDLE file = CreateFileW(record_path.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failure here leaves only Append; the calling test runs on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

bool RecordingFixture::WaitForLine(const std::string& line, unsigned timeout_ms) const {
  return WaitUntil(
      [&] {
        std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
      },
      std::chrono::milliseconds(timeout_ms));
}

HWND RecordingFixture::StartWindow(const std::wstring& title, const std::wstring& program,
                                   const std::wstring& how) {
  process = std::make_unique<ChildProcess>(
      InstanceFixtureOptions(program, {L"window", title, record_path, how}));
  if (!process->Started()) return nullptr;
  const DWORD process_id = process->ProcessId();
  HWND window = nullptr;
  WaitUntil(
      [&] {
        std::vector<HWND> found = FindTopLevelWindows(WindowClassName(), title.c_str(), process_id);
        window = found.empty() ? nullptr : found.front();
        // A helper that exits early ends the wait at once instead of using up the ten seconds.
        return window != nullptr || !process->IsRunning();
      },
      std::chrono::milliseconds(10000));
  return window;
}

bool RecordingFixture::StartLockHolder(const std::wstring& application_name,
                                       const std::wstring& how) {
  process = std::make_unique<ChildProcess>(InstanceFixtureOptions(
      InstanceFixtureProgram(), {L"hold-lock", application_name, record_path, how}));
  return process->Started();
}

bool RecordingFixture::StartHoldingLock(const std::wstring& application_name,
                                        const std::wstring& how) {
  // Either answer ends the wait, so a refusal is reported early; the final check for "held" then
  // tells the two apart, as whole lines are compared.
  auto answered = [&] {
    const std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), "held") != lines.end() ||
           std::find(lines.begin(), lines.end(), "not held") != lines.end();
  };
  return StartLockHolder(application_name, how) &&
         WaitUntil(answered, std::chrono::milliseconds(10000)) && WaitForLine("held", 0);
}

bool RecordingFixture::StartSquatter(const std::wstring& application_name) {
  process = std::make_unique<ChildProcess>(InstanceFixtureOptions(
      InstanceFixtureProgram(), {L"squat", application_name, record_path}));
  return process->Started() && WaitForLine("squatting");
}
