// The test support's own plumbing, where a fault would make other tests lie: argument
// quoting, and what a child process gets and gives back.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

// Joins the quoted arguments into one command line and lets Windows split it again. The hard
// inputs are the empty argument, which would vanish without quotes, and backslashes before a
// quote, including the closing one, where they would escape it.
TEST(QuoteArgumentTest, CommandLineToArgvWGivesEveryArgumentBack) {
  const std::vector<std::wstring> arguments = {
      L"plain", L"", L"two words", L"tab\there", L"quote\"inside", L"trailing\\",
      L"back\\\\slashes\\\" quote", L"\\\\server\\share\\", L"--cm  ", L"\u00E9\u65E5"};
  std::wstring command_line = L"prog.exe";
  for (const std::wstring& argument : arguments) command_line += L" " + QuoteArgument(argument);
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(command_line.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  // Skips argv[0], the program name, which is parsed by different rules. The strings are copied
  // here because LocalFree releases them together with the array.
  std::vector<std::wstring> parsed(argv + 1, argv + count);
  LocalFree(argv);
  EXPECT_EQ(parsed, arguments);
}

std::wstring SystemProgram(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

TEST(ChildProcessTest, GetsEnvironmentAndWorkingDirectoryAndGivesOutputAndExitCode) {
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  // Set in the test's own process, so the child would inherit it unless the removal works. The
  // removal below spells the name in lower case to show that case does not matter.
  SetEnvironmentVariableW(L"QUILLMOR_SUPPORT_REMOVED", L"still here");
  ProcessOptions options;
  options.program = SystemProgram(L"cmd.exe");
  // cmd leaves the %NAME% of an undefined variable as it stands, so the expected output holds that
  // text literally. The "&" follows each echoed text directly, as a space before it would be
  // printed too.
  options.raw_arguments =
      L"/c echo [%QUILLMOR_SUPPORT_SET%][%QUILLMOR_SUPPORT_REMOVED%]& cd & echo oops>&2& exit 3";
  options.working_directory = folder.Path();
  options.set_environment = {{L"QUILLMOR_SUPPORT_SET", L"set value"}};
  options.remove_environment = {L"quillmor_support_removed"};

  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 3u);
  EXPECT_EQ(result.standard_output,
            "[set value][%QUILLMOR_SUPPORT_REMOVED%]\r\n" + std::string(folder.Path().begin(),
                                                                          folder.Path().end()) +
                "\r\n");
  EXPECT_EQ(result.standard_error, "oops\r\n");
}

TEST(ChildProcessTest, ProcessThatOutlivesTheTimeoutIsKilled) {
  ProcessOptions options;
  options.program = SystemProgram(L"cmd.exe");
  // Thirty pings take far longer than the 300 ms wait, so the child cannot end by itself first.
  options.raw_arguments = L"/c ping -n 30 127.0.0.1";
  ChildProcess child(options);
  ASSERT_TRUE(child.Started());
  EXPECT_TRUE(child.IsRunning());
  ProcessResult result = child.Wait(std::chrono::milliseconds(300));
  EXPECT_TRUE(result.timed_out);
  EXPECT_FALSE(child.IsRunning());
}

TEST(TempBundleTest, CopyIsCompleteAndRemovedAtTheEnd) {
  // Declared outside the block so that the path can still be checked once the bundle's destructor
  // has run.
  std::wstring path;
  {
    TempBundle bundle;
    ASSERT_TRUE(bundle.Ok());
    path = bundle.Path();
    for (const wchar_t* file : {L"quillmor.exe", L"libquillmor.dll", L"flutter_windows.dll"}) {
      EXPECT_NE(GetFileAttributesW(bundle.PathOf(file).c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
