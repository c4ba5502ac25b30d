// The window that a launch's arguments choose, its title, and what its UI receives.
#include "launcher/window_launch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct KindCase {
  const char* name;
  std::vector<std::string> arguments;
  WindowKind expected_kind;
  std::wstring expected_title;  // for the application "Remote"
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the case's name
// in place of the struct's raw bytes.
void PrintTo(const KindCase& test_case, std::ostream* out) { *out << test_case.name; }

// The first argument alone decides, by a case-sensitive prefix: "--cm-peer" begins with "--cm" and
// gives the connection manager, while "--c" is too short to match and {"x", "--cm"} stays with the
// main window.
const KindCase kKindCases[] = {
    {"NoArguments", {}, WindowKind::kMain, L"Remote"},
    {"Link", {"tessmarnremote://x"}, WindowKind::kMain, L"Remote"},
    {"ConnectionManager", {"--cm"}, WindowKind::kConnectionManager, L"Remote - Connection Manager"},
    {"ConnectionManagerByPrefix", {"--cm-peer"}, WindowKind::kConnectionManager,
     L"Remote - Connection Manager"},
    {"Installer", {"--install"}, WindowKind::kInstaller, L"Remote - Install"},
    {"InstallerByPrefix", {"--installer"}, WindowKind::kInstaller, L"Remote - Install"},
    {"OptionLaterChoosesNothing", {"x", "--cm"}, WindowKind::kMain, L"Remote"},
    {"CaseMatters", {"--CM"}, WindowKind::kMain, L"Remote"},
    {"ShorterThanTheOption", {"--c"}, WindowKind::kMain, L"Remote"},
};

class WindowKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(WindowKindTest, FirstArgumentChoosesTheWindowAndItsTitle) {
  const WindowKind kind = WindowKindFor(GetParam().arguments);
  EXPECT_EQ(kind, GetParam().expected_kind);
  // Built from the computed kind, so a wrong kind fails here too: the three titles in the table
  // differ.
  EXPECT_EQ(WindowTitle(L"Remote", kind), GetParam().expected_title);
}

INSTANTIATE_TEST_SUITE_P(Arguments, WindowKindTest, testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowTitleTest, AnEmptyApplicationNameLeavesTheSuffixAlone) {
  EXPECT_EQ(WindowTitle(L"", WindowKind::kMain), L"");
  // An empty name gets no special treatment, so the suffix keeps its leading space and dash.
  EXPECT_EQ(WindowTitle(L"", WindowKind::kInstaller), L" - Install");
}

TEST(EntrypointArgumentsTest, CommandLineFirstThenTheCoresStrings) {
  // Four distinct strings show the order of the two lists as well as the order within each.
  EXPECT_EQ(EntrypointArguments({"A", "B"}, {"C", "D"}),
            (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(EntrypointArguments({}, {}), std::vector<std::string>{});
}

}  // namespace
