// An elevated main window and the launches at medium integrity that Explorer or a browser
// start. Wine enforces no integrity levels: the decision is shown here, in-process, through
// the integrity that the window's process is taken to run at and the filter calls it makes.
#include "launcher/lower_integrity_senders.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/support/import_patch.h"
#include "window/bring_forward_request.h"

namespace {

struct FilterCall {
  HWND window;
  UINT message;
  DWORD action;
  // Compares all three fields, so the vector comparison in the test checks the window and the
  // action of each call as well as the message.
  bool operator==(const FilterCall& other) const {
    return window == other.window && message == other.message && action == other.action;
  }
};

void PrintTo(const FilterCall& call, std::ostream* out) {
  *out << "{" << call.window << ", " << call.message << ", " << call.action << "}";
}

// Shared with the recorders below, which are installed as plain function pointers and can carry no
// state of their own; the test resets both before it patches anything.
std::vector<FilterCall> filter_calls;
bool process_wide_filter_called = false;

BOOL WINAPI RecordingChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action,
                                                 CHANGEFILTERSTRUCT*) {
  // Reports success without calling the system, so the made-up window handle is never looked up.
  filter_calls.push_back({window, message, action});
  return TRUE;
}

BOOL WINAPI RecordingChangeWindowMessageFilter(UINT, DWORD) {
  process_wide_filter_called = true;
  return TRUE;
}

struct IntegrityCase {
  const char* name;
  DWORD level;
  bool lets_the_hand_over_through;
};

void PrintTo(const IntegrityCase& test_case, std::ostream* out) { *out << test_case.name; }

class HandOverFromLowerIntegrityTest : public testing::TestWithParam<IntegrityCase> {};

TEST_P(HandOverFromLowerIntegrityTest, OnlyAWindowAboveMediumLetsTheHandOverThroughToItselfAlone) {
  filter_calls.clear();
  process_wide_filter_called = false;
  ImportPatch per_window("user32.dll", "ChangeWindowMessageFilterEx",
                         reinterpret_cast<void*>(&RecordingChangeWindowMessageFilterEx));
  // Without the patch in place the list would stay empty, and the Low and Medium cases would pass
  // without having shown anything.
  ASSERT_TRUE(per_window.Ok());
  // The process-wide filter is not even imported unless something calls it.
  ImportPatch process_wide("user32.dll", "ChangeWindowMessageFilter",
                           reinterpret_cast<void*>(&RecordingChangeWindowMessageFilter));
  const HWND window = reinterpret_cast<HWND>(0x4242);

  // The lambda gives the level in place of a query of a real process, so one test process covers
  // every case.
  AllowHandOverFromLowerIntegrity(window, [] { return GetParam().level; });

  // Order counts too: above medium the three messages must be allowed in this sequence with no
  // further call, and otherwise no call may be made.
  const std::vector<FilterCall> expected =
      GetParam().lets_the_hand_over_through
          ? std::vector<FilterCall>{{window, WM_NULL, MSGFLT_ALLOW},
                                    {window, WM_COPYDATA, MSGFLT_ALLOW},
                                    {window, kBringForwardRequest, MSGFLT_ALLOW}}
          : std::vector<FilterCall>{};
  EXPECT_EQ(filter_calls, expected);
  EXPECT_FALSE(process_wide_filter_called);
}

// The bound lies directly above medium: 0x2000 itself expects no calls, while 0x2000 + 0x100 =
// 0x2100, still below high at 0x3000, expects all three.
INSTANTIATE_TEST_SUITE_P(
    Levels, HandOverFromLowerIntegrityTest,
    testing::Values(IntegrityCase{"Low", SECURITY_MANDATORY_LOW_RID, false},
                    IntegrityCase{"Medium", SECURITY_MANDATORY_MEDIUM_RID, false},
                    IntegrityCase{"MediumPlus", SECURITY_MANDATORY_MEDIUM_RID + 0x100, true},
                    IntegrityCase{"HighAsAnAdministrator", SECURITY_MANDATORY_HIGH_RID, true},
                    IntegrityCase{"System", SECURITY_MANDATORY_SYSTEM_RID, true}),
    [](const testing::TestParamInfo<IntegrityCase>& info) { return info.param.name; });

}  // namespace
