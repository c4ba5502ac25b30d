// The hand-off as a user's install meets it: a private bundle copy, a real process, the
// text on standard output and the exit code.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/standin_core.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace {

struct Install {
  TempBundle bundle;
  TempFolder elsewhere;  // a folder that is not the install: a working directory, a PATH entry
};

// One launch and what it must leave behind. prepare runs after the test has set the program and
// the report variables, so a case appends to set_environment instead of assigning it, which would
// drop the reports.
struct HandoffCase {
  const char* name;
  // Prepares the install and the launch; false if that failed.
  std::function<bool(const Install&, ProcessOptions&)> prepare;
  std::string expected_output;
  DWORD expected_exit_code;
  std::vector<std::string> expected_core_log;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const HandoffCase& test_case, std::ostream* out) { *out << test_case.name; }

bool RemoveCore(const Install& install, ProcessOptions&) {
  return install.bundle.Remove(L"libquillmor.dll");
}

// The shipped core moved out of the install into the other folder.
bool MoveCoreElsewhere(const Install& install) {
  // The copy comes first, and the original is removed only if it succeeded, so the core ends up in
  // exactly one of the two folders.
  return install.elsewhere.CopyFileIn(install.bundle.PathOf(L"libquillmor.dll"),
                                      L"libquillmor.dll") &&
         install.bundle.Remove(L"libquillmor.dll");
}

std::wstring CurrentPath() {
  // 32767 characters is the limit Windows sets for an environment variable. If PATH is not set,
  // the zeroed buffer yields an empty string.
  wchar_t path[32767] = {};
  GetEnvironmentVariableW(L"PATH", path, 32767);
  return path;
}

// Standard output is compared whole, so the line break counts, and so would any extra text.
const char kLoadFailure[] = "Failed to load libquillmor.dll.\r\n";

const HandoffCase kHandoffCases[] = {
    {"NoCoreLibraryAnywhere", RemoveCore, kLoadFailure, 1, {}},
    {"CoreWithoutMainArgs",
     [](const Install& install, ProcessOptions&) {
       return install.bundle.ReplaceCore(kCoreWithoutMainArgs);
     },
     "Failed to get quillmor_core_main.\r\n", 1, {}},
    {"CoreWithoutFreeCArgs",
     [](const Install& install, ProcessOptions&) {
       return install.bundle.ReplaceCore(kCoreWithoutFreeCArgs);
     },
     "Failed to get free_c_args.\r\n", 1, {}},
    {"NullAnswerEndsQuietly",
     [](const Install&, ProcessOptions& options) {
       options.arguments = {L"--cm", L"x"};
       // The null answer stands for a core that has nothing for the UI to do: no output, exit code
       // 0, and one log line showing that the call was made.
       options.set_environment.push_back({kCoreAnswerVariable, L"null"});
       return true;
     },
     "", 0, {"quillmor_core_main_args in=0 array=null"}},
    {"CoreOnlyInWorkingDirectoryIsNotLoaded",
     [](const Install& install, ProcessOptions& options) {
       // An intact core lies in the working directory here, so the expected load failure shows
       // that this folder is not searched.
       options.working_directory = install.elsewhere.Path();
       return MoveCoreElsewhere(install);
     },
     kLoadFailure, 1, {}},
    {"CoreOnlyOnPathIsNotLoaded",
     [](const Install& install, ProcessOptions& options) {
       // The other folder goes in front of the current PATH, which is kept so that whatever else
       // the launch finds through it stays reachable.
       options.set_environment.push_back({L"PATH", install.elsewhere.Path() + L";" + CurrentPath()});
       return MoveCoreElsewhere(install);
     },
     kLoadFailure, 1, {}},
    {"CoreBesideExecutableWinsOverWorkingDirectory",
     [](const Install& install, ProcessOptions& options) {
       options.working_directory = install.elsewhere.Path();
       options.set_environment.push_back({kCoreAnswerVariable, L"null"});
       // The copy in the working directory is a decoy without the main entry: loading it would
       // print "Failed to get quillmor_core_main." and exit with 1, so a logged call and exit code
       // 0 prove that the core beside the executable won.
       return install.elsewhere.CopyFileIn(FixturePath(kCoreWithoutMainArgs), L"libquillmor.dll");
     },
     "", 0, {"quillmor_core_main_args in=0 array=null"}},
};

class CoreHandoffEndToEndTest : public ::testing::TestWithParam<HandoffCase> {};

TEST_P(CoreHandoffEndToEndTest, EndsWithItsMessageAndExitCodeAndNoWindow) {
  const HandoffCase& test_case = GetParam();
  Install install;
  // The reports get a folder of their own, so that the logs appear neither in the install nor in
  // the folder that cases use as working directory or PATH entry.
  TempFolder reports;
  ASSERT_TRUE(install.bundle.Ok() && install.elsewhere.Ok() && reports.Ok());
  ProcessOptions options;
  options.program = install.bundle.Executable();
  options.set_environment = {{kCoreLogVariable, reports.PathOf(L"core.log")},
                             {L"STANDIN_UI_REPORT", reports.PathOf(L"ui.log")}};
  ASSERT_TRUE(test_case.prepare(install, options));

  ProcessResult result = RunProcess(options);

  // Fatal, because the output, exit code and logs say nothing about a process that never ran.
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.standard_output, test_case.expected_output);
  EXPECT_EQ(result.exit_code, test_case.expected_exit_code);
  // For cases with an empty expected log, this checks that no call reached a core that logs.
  EXPECT_EQ(ReadFileLines(reports.PathOf(L"core.log")), test_case.expected_core_log);
  // The UI's report appears as soon as an engine starts: none did.
  EXPECT_FALSE(ReadFileBytes(reports.PathOf(L"ui.log")).has_value());
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CoreHandoffEndToEndTest, ::testing::ValuesIn(kHandoffCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
