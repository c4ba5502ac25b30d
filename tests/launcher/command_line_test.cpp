/*
 * Checks how a raw Windows command line becomes a list of UTF-8 arguments, and the conversion and
 * trimming steps also on their own. The first table runs collection and trimming together through
 * one helper, because blanks inside quotes survive the splitting and go only in the trim. The
 * second table feeds the trim directly with bytes, including ones a command line cannot carry.
 */
#include "launcher/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// What the hand-off makes of a command line: CollectArguments, then each element trimmed.
// That the array of CommandLineToArgvW is freed is not shown: a block left over changes
// nothing in the list, and counting LocalFree calls through an import patch would only
// repeat the code.
std::vector<std::string> TrimmedArguments(const wchar_t* command_line) {
  std::vector<std::string> arguments = CollectArguments(command_line);
  for (std::string& argument : arguments) TrimTrailingWhitespace(argument);
  return arguments;
}

struct CommandLineCase {
  const char* name;
  const wchar_t* command_line;
  std::vector<std::string> expected;
};

// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const CommandLineCase& test_case, std::ostream* out) { *out << test_case.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, GivesTrimmedUtf8ArgumentsWithoutProgramName) {
  EXPECT_THAT(TrimmedArguments(GetParam().command_line), ElementsAreArray(GetParam().expected));
}

// For an empty command line CommandLineToArgvW returns the path of the running program as its one
// element, so dropping the program name still leaves an empty list. Unconvertible or blank
// arguments stay as empty strings, so later ones keep their positions: a, x with a lone surrogate,
// b gives a, empty, b. One expected literal is split before its final e, which the hex escape
// would otherwise take in as a digit.
const CommandLineCase kCommandLineCases[] = {
    {"ProgramNameAlone", L"quillmor.exe", {}},
    {"QuotedProgramNameWithSpaces", L"\"C:\\Program Files\\q.exe\" --cm", {"--cm"}},
    {"EmptyCommandLine", L"", {}},
    {"SingleOption", L"quillmor.exe --cm", {"--cm"}},
    {"QuotedTrailingBlanksGo", L"quillmor.exe \"--cm  \"", {"--cm"}},
    {"LeadingBlanksStay", L"quillmor.exe \"  --cm\"", {"  --cm"}},
    {"InnerBlanksStay", L"quillmor.exe \"a b \" c", {"a b", "c"}},
    {"TrailingCarriageReturnAndLineFeedGo", L"quillmor.exe link\r\n", {"link"}},
    {"TrailingTabGoesInsideQuotes", L"quillmor.exe \"x\t\" y", {"x", "y"}},
    {"EmptyQuotedArgumentStays", L"quillmor.exe \"\" x", {"", "x"}},
    {"BlanksOnlyBecomeEmpty", L"quillmor.exe \" \t \" x", {"", "x"}},
    {"EscapedQuoteAndPlainBackslash", L"quillmor.exe \"a\\\"b\" c\\d", {"a\"b", "c\\d"}},
    {"UnpairedSurrogateBecomesEmptyInPlace", L"quillmor.exe a x\xD800y b", {"a", "", "b"}},
    {"LoneLowSurrogateBecomesEmpty", L"quillmor.exe \xDC00 b", {"", "b"}},
    {"NonAsciiArrivesAsUtf8",
     L"quillmor.exe Gr\u00FC\u00DFe \u65E5\u672C \U0001F600",
     {"Gr\xC3\xBC\xC3\x9F" "e", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCommandLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WideToUtf8Test, NullAndEmptyGiveEmpty) {
  EXPECT_EQ(WideToUtf8(nullptr), "");
  EXPECT_EQ(WideToUtf8(L""), "");
}

TEST(WideToUtf8Test, SurrogatePairConvertsToFourBytes) {
  // The pair is one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes
  // in UTF-8.
  EXPECT_EQ(WideToUtf8(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
}

struct TrimCase {
  const char* name;
  std::string argument;
  std::string expected;
};

void PrintTo(const TrimCase& test_case, std::ostream* out) { *out << test_case.name; }

class TrimTrailingWhitespaceTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTrailingWhitespaceTest, RemovesOnlyTheFourTrailingCharacters) {
  // The trim works in place and the parameter is const, so it needs a copy.
  std::string argument = GetParam().argument;
  TrimTrailingWhitespace(argument);
  EXPECT_EQ(argument, GetParam().expected);
}

// The case with an inner NUL gives explicit lengths, since a plain literal would end at the NUL:
// four bytes go in and three remain, with b kept.
const TrimCase kTrimCases[] = {
    {"Empty", "", ""},
    {"AllFour", "a \t\r\n", "a"},
    {"OnlyTrimCharacters", " \n\r\t", ""},
    {"VerticalTabAndFormFeedStay", "a\v\f", "a\v\f"},
    {"NoBreakSpaceStays", "a\xC2\xA0", "a\xC2\xA0"},
    {"InnerNulKeepsWhatFollows", std::string("a\0b ", 4), std::string("a\0b", 3)},
};

INSTANTIATE_TEST_SUITE_P(Cases, TrimTrailingWhitespaceTest, ::testing::ValuesIn(kTrimCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
