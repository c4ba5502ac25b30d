// Cases that must run in a process of their own, beside a data folder of their own (the
// secondary windows' engines find the UI next to the executable): the test copies this
// program into a temporary folder and starts it with "--child-case NAME".
#ifndef TESTS_FLUTTER_HOST_CHILD_CASES_H_
#define TESTS_FLUTTER_HOST_CHILD_CASES_H_

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

// Opens the main window on the UI in the data folder beside the executable and runs its
// script to the end.
inline constexpr wchar_t kRunScriptCase[] = L"run-script";

// Copies this program into folder, writes script as the UI's data folder there, runs
// the case with report as the UI's report and waits for it.
ProcessResult RunChildCase(const TempFolder& folder, const std::wstring& name, const std::string& script,
                           const UiReport& report);

#endif  // TESTS_FLUTTER_HOST_CHILD_CASES_H_
