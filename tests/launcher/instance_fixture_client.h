// Driving the single-instance helper process (instance_fixture.cpp) from a test: where it
// lies, how to start it in each of its modes, and the record file it appends events to.
#ifndef TESTS_LAUNCHER_INSTANCE_FIXTURE_CLIENT_H_
#define TESTS_LAUNCHER_INSTANCE_FIXTURE_CLIENT_H_

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

// The built helper program in the fixtures folder.
std::wstring InstanceFixtureProgram();

// Options that run program (the helper or a copy of it) with arguments; the bundle stays
// on the DLL search path, since the helper imports the embedding and the plugins.
ProcessOptions InstanceFixtureOptions(const std::wstring& program,
                                      const std::vector<std::wstring>& arguments);

// A title or application name no other test case uses: the running case's name, the
// process id and suffix.
std::wstring UniqueName(const std::wstring& suffix = L"");

// A helper process with its own record file in a temporary folder.
class RecordingFixture {
 public:
  RecordingFixture();

  // Path of the record file; the helper appends one line per event to it.
  const std::wstring& RecordPath() const { return record_path; }
  // The record's lines so far.
  std::vector<std::string> Lines() const;
  // Appends line to the record, as the helper does, so that the test's own events take their
  // place among the helper's.
  void Append(const std::string& line) const;
  // Waits up to timeout_ms until line appears in the record.
  bool WaitForLine(const std::string& line, unsigned timeout_ms = 10000) const;

  // Starts the helper (or the copy at program) in "window" mode titled title, meeting
  // WM_COPYDATA as how says, and waits until the window exists. Null when it did not appear.
  HWND StartWindow(const std::wstring& title, const std::wstring& program = InstanceFixtureProgram(),
                   const std::wstring& how = L"take");
  // Starts the helper in "hold-lock" mode for application_name; how is "forever", "die" or
  // a number of milliseconds. Returns at once; the helper records "waiting", then "held" (or
  // "not held") once it has taken the lock or passed it by.
  bool StartLockHolder(const std::wstring& application_name, const std::wstring& how);
  // StartLockHolder, then waits until the helper holds the lock.
  bool StartHoldingLock(const std::wstring& application_name, const std::wstring& how);
  // Starts the helper in "squat" mode for application_name and waits until it holds every
  // generation of the launch lock's mutexes.
  bool StartSquatter(const std::wstring& application_name);

  // The running helper process, if one was started.
  ChildProcess* Process() const { return process.get(); }

  TempFolder folder;

 private:
  std::wstring record_path;
  std::unique_ptr<ChildProcess> process;
};

#endif  // TESTS_LAUNCHER_INSTANCE_FIXTURE_CLIENT_H_
