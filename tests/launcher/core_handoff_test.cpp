#include "launcher/core_handoff.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/standin_core.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace {

using ::testing::ElementsAreArray;

// What the window launch was handed.
struct WindowLaunchCall {
  std::vector<std::string> arguments;
  std::vector<std::string> core_arguments;
  std::wstring application_name;
};

// Differs from 0 and 1, the codes expected when no window launch happens, so seeing 7 shows that
// the launch's own result was passed on.
constexpr int kWindowLaunchExitCode = 7;

// A window launch that records its call in |call| and answers kWindowLaunchExitCode.
WindowLaunchFunction RecordWindowLaunch(std::optional<WindowLaunchCall>& call) {
  // Holds a reference to the caller's optional, which must outlive the returned function. A second
  // call would overwrite the first, so only the last one is kept.
  return [&call](const std::vector<std::string>& arguments,
                 const std::vector<std::string>& core_arguments,
                 const std::wstring& application_name) {
    call = WindowLaunchCall{arguments, core_arguments, application_name};
    return kWindowLaunchExitCode;
  };
}

const wchar_t* const kCoreVariables[] = {
    kCoreLogVariable,         kCoreAnswerVariable,
    kCoreArgsVariable,        kCoreCountVariable,
    kCoreDisableInstallationVariable, kCoreAppNameVariable,
    kCoreAppNameResultVariable,
};

struct HandoffCase {
  const char* name;
  // Variable and value pairs, set after SetUp has removed what an earlier case left behind.
  std::vector<std::pair<const wchar_t*, std::wstring>> core_answers;
  const wchar_t* command_line;
  std::optional<WindowLaunchCall> expected_window_launch;  // nothing: never called
  int expected_exit_code;
  // The core's log, with the array address written as <array>.
  std::vector<std::string> expected_log;
  const wchar_t* core_file = nullptr;  // a fixture instead of the shipped stand-in
};

void PrintTo(const HandoffCase& test_case, std::ostream* out) { *out << test_case.name; }

class CoreHandoffTest : public ::testing::TestWithParam<HandoffCase> {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no case runs without a place
    // for its log.
    ASSERT_TRUE(log_folder.Ok());
    for (const wchar_t* variable : kCoreVariables) SetEnvironmentVariableW(variable, nullptr);
    // Must follow the loop, which removes this variable along with the others.
    SetEnvironmentVariableW(kCoreLogVariable, log_folder.PathOf(L"core.log").c_str());
  }

  // The log lines with every address replaced by <array>, after checking that all the
  // addresses in it are one and the same: what free_c_args got is what was handed out.
  std::vector<std::string> NormalisedLog() const {
    std::vector<std::string> lines = ReadFileLines(log_folder.PathOf(L"core.log"));
    const std::regex address("0x[0-9a-f]+");
    std::set<std::string> addresses;
    for (std::string& line : lines) {
      // The iterator points into the line's own characters, so the line may be overwritten only
      // after this loop ends.
      for (std::sregex_iterator match(line.begin(), line.end(), address), end; match != end;
           ++match) {
        addresses.insert(match->str());
      }
      line = std::regex_replace(line, address, "<array>");
    }
    // Zero addresses are fine: a null answer logs none, and a core lacking a required export
    // leaves the log empty. Two different ones mean that the freed array is not the one handed
    // out, which the replaced text alone would hide.
    EXPECT_LE(addresses.size(), 1u) << "free_c_args got another array than was handed out";
    return lines;
  }

  TempFolder log_folder;
};

TEST_P(CoreHandoffTest, HandsOffInOrderAndPassesOnWhatTheCoreAnswered) {
  const HandoffCase& test_case = GetParam();
  // Done before the core is loaded, so the answers are in place whenever the library reads them.
  for (const auto& [variable, value] : test_case.core_answers) {
    SetEnvironmentVariableW(variable, value.c_str());
  }
  std::wstring core_path = test_case.core_file == nullptr
                               ? BuiltBundleFolder() + L"\\libquillmor.dll"
                               : FixturePath(test_case.core_file);
  HMODULE core = LoadLibraryW(core_path.c_str());
  ASSERT_NE(core, nullptr) << "cannot load the core at " << WideToUtf8Text(core_path);

  std::optional<WindowLaunchCall> window_launch;
  EXPECT_EQ(HandOffToCore(core, test_case.command_line, RecordWindowLaunch(window_launch)),
            test_case.expected_exit_code);

  // Fatal on purpose: past this line a recorded launch implies an expected one, so both optionals
  // can be dereferenced below.
  ASSERT_EQ(window_launch.has_value(), test_case.expected_window_launch.has_value());
  if (window_launch) {
    EXPECT_THAT(window_launch->arguments,
                ElementsAreArray(test_case.expected_window_launch->arguments));
    EXPECT_THAT(window_launch->core_arguments,
                ElementsAreArray(test_case.expected_window_launch->core_arguments));
    EXPECT_EQ(WideToUtf8Text(window_launch->application_name),
              WideToUtf8Text(test_case.expected_window_launch->application_name));
  }
  // Compares the whole log in order, so a missing, extra or swapped call into the core fails the
  // case.
  EXPECT_THAT(NormalisedLog(), ElementsAreArray(test_case.expected_log));
}

// These constants are log lines after normalisation, hence the placeholder instead of an address.
const std::string kMainArgsWith0 = "quillmor_core_main_args in=0 array=<array> count=0";
const std::string kFreeWith0 = "free_c_args array=<array> count=0 known";
const std::string kInstallationAllowed = "quillmor_is_disable_installation result=0";
const std::string kInstallationDisabled = "quillmor_is_disable_installation result=1";
const std::string kNoNameOverride = "get_quillmor_app_name capacity=512 zeroed result=1";
// Result 0 means the buffer is used as the name, even when nothing was written to it; with result
// 1 the default name stays.
const std::string kNameGiven = "get_quillmor_app_name capacity=512 zeroed result=0";

// The full log order is main args, free, installation check, then name. A null array ends with 0
// and nothing to free, while a core lacking either required export ends with 1 before any call is
// logged. A count of -2 copies nothing, yet is handed back to free unchanged. Trimming precedes
// the removal of --install, so the quoted form with a trailing blank goes too; both 1 and -1 count
// as disabled, and strings from the core are left alone. A name of 600 characters is cut to the
// 512 of the buffer.
const HandoffCase kHandoffCases[] = {
    {"DefaultAnswerWantsMainWindow",
     {},
     L"quillmor.exe",
     WindowLaunchCall{{}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNoNameOverride}},
    {"ArgumentsArriveTrimmedAndInOrder",
     {},
     L"quillmor.exe \"b \" a\r\n \"\"",
     WindowLaunchCall{{"b", "a", ""}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNoNameOverride}},
    {"NullAnswerEndsLaunchAndCallsNothingElse",
     {{kCoreAnswerVariable, L"null"}},
     L"quillmor.exe --cm",
     std::nullopt,
     0,
     {"quillmor_core_main_args in=0 array=null"}},
    {"CoreStringsAreCopiedInOrderBeforeTheyAreFreed",
     {{kCoreArgsVariable, L"--connect|1 2 3|\u00E9t\u00E9"}},
     L"quillmor.exe x",
     WindowLaunchCall{{"x"}, {"--connect", "1 2 3", "\xC3\xA9t\xC3\xA9"}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {"quillmor_core_main_args in=0 array=<array> count=3", "free_c_args array=<array> count=3 known",
      kInstallationAllowed, kNoNameOverride}},
    {"NegativeCountCopiesNothingAndIsFreedAsGiven",
     {{kCoreArgsVariable, L"a|b"}, {kCoreCountVariable, L"-2"}},
     L"quillmor.exe",
     WindowLaunchCall{{}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {"quillmor_core_main_args in=0 array=<array> count=-2",
      "free_c_args array=<array> count=-2 known", kInstallationAllowed, kNoNameOverride}},
    {"NullElementBecomesEmptyString",
     {{kCoreArgsVariable, L"a|<null>|c"}},
     L"quillmor.exe",
     WindowLaunchCall{{}, {"a", "", "c"}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {"quillmor_core_main_args in=0 array=<array> count=3", "free_c_args array=<array> count=3 known",
      kInstallationAllowed, kNoNameOverride}},
    {"DisabledInstallationRemovesEveryExactInstall",
     {{kCoreDisableInstallationVariable, L"1"}},
     L"quillmor.exe --install x \"--install \" --installer --INSTALL",
     WindowLaunchCall{{"x", "--installer", "--INSTALL"}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationDisabled, kNoNameOverride}},
    {"AllowedInstallationKeepsInstall",
     {{kCoreDisableInstallationVariable, L"0"}},
     L"quillmor.exe --install x",
     WindowLaunchCall{{"--install", "x"}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNoNameOverride}},
    {"InstallIsNotRemovedFromCoreStrings",
     {{kCoreDisableInstallationVariable, L"-1"}, {kCoreArgsVariable, L"--install"}},
     L"quillmor.exe --install",
     WindowLaunchCall{{}, {"--install"}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {"quillmor_core_main_args in=0 array=<array> count=1", "free_c_args array=<array> count=1 known",
      "quillmor_is_disable_installation result=-1", kNoNameOverride}},
    {"CoreNamesTheApplication",
     {{kCoreAppNameVariable, L"Remote \u00C9dition"}},
     L"quillmor.exe",
     WindowLaunchCall{{}, {}, L"Remote \u00C9dition"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNameGiven}},
    {"ZeroResultWithNothingWrittenGivesEmptyName",
     {{kCoreAppNameResultVariable, L"0"}},
     L"quillmor.exe",
     WindowLaunchCall{{}, {}, L""},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNameGiven}},
    {"NonZeroResultKeepsDefaultName",
     {{kCoreAppNameVariable, L"Ignored"}, {kCoreAppNameResultVariable, L"1"}},
     L"quillmor.exe",
     WindowLaunchCall{{}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNoNameOverride}},
    {"UnterminatedNameIsCutAtTheBuffer",
     {{kCoreAppNameVariable, std::wstring(600, L'n')}},
     L"quillmor.exe",
     WindowLaunchCall{{}, {}, std::wstring(512, L'n')},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0, kInstallationAllowed, kNameGiven}},
    {"MissingOptionalExportsMeanDefaults",
     {{kCoreDisableInstallationVariable, L"1"}, {kCoreAppNameVariable, L"Other"}},
     L"quillmor.exe --install",
     WindowLaunchCall{{"--install"}, {}, L"TessmarnRemote"},
     kWindowLaunchExitCode,
     {kMainArgsWith0, kFreeWith0},
     kCoreWithoutOptionalExports},
    {"MissingMainArgsEndsWithOne",
     {},
     L"quillmor.exe",
     std::nullopt,
     1,
     {},
     kCoreWithoutMainArgs},
    {"MissingFreeCArgsEndsWithOneBeforeAskingTheCore",
     {},
     L"quillmor.exe",
     std::nullopt,
     1,
     {},
     kCoreWithoutFreeCArgs},
};

INSTANTIATE_TEST_SUITE_P(Cases, CoreHandoffTest, ::testing::ValuesIn(kHandoffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreHandoffWithoutCoreTest, EndsWithOneWithoutWindowLaunch) {
  std::optional<WindowLaunchCall> window_launch;
  // A null module ends like a missing required export: exit code 1, and the window launch is not
  // called. No log is needed because no core is loaded, so this test does without the fixture.
  EXPECT_EQ(HandOffToCore(nullptr, L"quillmor.exe", RecordWindowLaunch(window_launch)), 1);
  EXPECT_FALSE(window_launch.has_value());
}

}  // namespace
