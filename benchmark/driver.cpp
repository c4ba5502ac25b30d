// The launch benchmark's driver: runs quillmor.exe and the floor programs side by side, in
// turns run by run, for as many rounds as its verdicts need within a time budget per case,
// and prints one table of medians, spreads, paired ratios or differences with their
// confidence intervals, and verdicts.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchmark/child_process.h"
#include "benchmark/floor_window.h"
#include "benchmark/handoff_calls.h"
#include "benchmark/linux_process.h"
#include "benchmark/message_hook.h"
#include "benchmark/product_names.h"
#include "benchmark/report_tail.h"
#include "benchmark/result_table.h"
#include "flutter_host/first_frame_watchdog.h"

namespace {

// The UI reports "engine N first-frame"; the window floor imitates it.
constexpr char kFirstFrameMarker[] = "first-frame";
// The only lines that the measured launches' reports keep, since each costs the process that
// writes it a few file calls: the first frame, and the links that arrive.
constexpr wchar_t kReportedEvents[] = L"first-frame,link";
constexpr wchar_t kCoreAnswerVariable[] = L"STANDIN_CORE_ANSWER";
constexpr wchar_t kCoreTakesLaunch[] = L"null";
// The links that the product and the least link hand-over hand over, numbered by round.
constexpr wchar_t kProductLinkPrefix[] = L"tessmarnremote://bench/run-";
constexpr wchar_t kFloorLinkPrefix[] = L"tessmarnremote://bench/floor-";

constexpr DWORD kLaunchTimeoutMs = 15000;
// Timed cases run at least this many rounds, then as many as their verdicts need, looking
// at the evidence each time the count has grown fourfold, up to a cap of rounds and a
// budget of time per case that keep the whole run under ten minutes on a busy machine: a
// case whose time is up takes its last look there and then. A ratio near its target needs
// many rounds: on such a machine a launch ratio of 1.02x against 1.05x is decided only after
// some hundreds.
constexpr int kMinimumRounds = 25;
constexpr int kLookGrowth = 4;
constexpr int kCoreMaximumRounds = 1600;
constexpr int kHandOffMaximumRounds = 1600;
constexpr int kWindowMaximumRounds = 400;
constexpr double kCoreBudgetMs = 100000;
constexpr double kHandOffBudgetMs = 240000;
constexpr double kWindowBudgetMs = 150000;
// The ladder has no target: its first look ends it.
constexpr int kLadderMaximumRounds = kMinimumRounds;
constexpr double kLadderBudgetMs = 300000;
// The window case takes the peak working set in this many rounds only.
constexpr int kMemoryRounds = kMinimumRounds;
// Spread over the looks at the evidence, so that stopping at the first decided look keeps
// the chance of a wrong verdict per figure below this.
constexpr double kWrongVerdictChance = 0.05;
constexpr DWORD kCloseTimeoutMs = 5000;
constexpr DWORD kPollMs = 1;
// After the first frame the watchdog has one tick left; idle counts start once it is due.
constexpr DWORD kSettleMs = 500;

struct Options {
  std::wstring product;
  std::wstring floor_exit;
  std::wstring floor_lean;
  std::wstring floor_window;
  std::wstring floor_handover;
  std::wstring probe_calls;
  std::wstring hook;
  std::wstring work;
  int runs = 0;      // 0: as many rounds as the verdicts need
  int max_runs = 0;  // 0: the cap of each case
  int idle_runs = 5;
  int idle_ms = 3000;
  bool self_check = false;
  bool strict = false;  // exit 1 as well when a figure misses its target or stays undecided
  std::wstring cases = L"core,handoff,window,idle";  // and "ladder", on request
};

struct WindowProgram {
  std::wstring path;
  const wchar_t* window_class;
  const wchar_t* title;
};

struct WindowLaunch {
  ChildProcess child;
  HWND window = nullptr;
  double created_ms = -1;
  double frame_ms = -1;
  double visible_ms = -1;
};

std::vector<std::string> notes;

void Note(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  notes.push_back(text);
  std::fprintf(stderr, "bench: %s\n", text);
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) {
    narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
  }
  return narrow;
}

// Runs `measure(true)` for the case and `measure(false)` for its floor, the case first in
// even rounds, so that neither always follows the other.
template <typename Measure>
void Alternate(int round, Measure measure) {
  bool case_first = round % 2 == 0;
  measure(case_first);
  measure(!case_first);
}

// Runs `measure(0)` to `measure(count - 1)`, starting at a place that moves on by one each
// round, so that no run always follows the same one.
template <typename Measure>
void Rotate(int round, int count, Measure measure) {
  for (int i = 0; i < count; ++i) {
    measure((round + i) % count);
  }
}

// The rounds of one timed case: the first look at the evidence after `minimum` rounds, the
// next ones each time the count has grown by kLookGrowth, the last at `maximum` or once the
// case's time is up, whichever comes first; the case stops at the first look at which every
// figure with a target has its verdict.
struct RoundPlan {
  int minimum;
  int maximum;
  double deadline_ms;  // on the NowMs scale; 0: none
};

RoundPlan PlanFor(const Options& options, int case_maximum, double case_budget_ms) {
  if (options.runs > 0) {
    return {options.runs, options.runs, 0};
  }
  int maximum = options.max_runs > 0 ? options.max_runs : case_maximum;
  return {maximum < kMinimumRounds ? maximum : kMinimumRounds, maximum, NowMs() + case_budget_ms};
}

int LookCount(const RoundPlan& plan) {
  int looks = 1;
  for (long long rounds = plan.minimum; rounds < plan.maximum; rounds *= kLookGrowth) {
    ++looks;
  }
  return looks;
}

bool IsLook(const RoundPlan& plan, int rounds) {
  for (long long look = plan.minimum; look < plan.maximum; look *= kLookGrowth) {
    if (look == rounds) {
      return true;
    }
  }
  return rounds >= plan.maximum;
}

// The figures that stayed undecided when their case stopped, and why it stopped.
std::vector<std::string> undecided_at_cap;

// True when the case is done after `rounds`; says so on standard error at every look.
bool StopAfter(const char* name, const RoundPlan& plan, int rounds, const std::vector<ResultRow>& rows,
               double confidence) {
  bool time_up = plan.deadline_ms > 0 && NowMs() >= plan.deadline_ms && rounds >= plan.minimum;
  if (!IsLook(plan, rounds) && !time_up) {
    return false;
  }
  bool decided = AllDecided(rows, confidence);
  bool stop = decided || rounds >= plan.maximum || time_up;
  const char* cap = rounds >= plan.maximum ? "the cap of rounds" : "the time budget";
  std::fprintf(stderr, "bench: %s: %d rounds, %s%s\n", name, rounds,
               decided ? "decided" : (stop ? "undecided at " : "undecided, going on"), decided || !stop ? "" : cap);
  if (stop && !decided) {
    for (const ResultRow* row : RowsWithVerdict(rows, Verdict::kUndecided, confidence)) {
      undecided_at_cap.push_back(row->figure + " (vs " + row->floor + "): still undecided after " +
                                 std::to_string(rounds) + " rounds, at " + cap);
    }
  }
  return stop;
}

bool StartReporting(const std::wstring& program, const std::vector<std::wstring>& arguments, const ReportTail* report,
                    ChildProcess* child) {
  ScopedEnvironment environment;
  if (report != nullptr) {
    environment.Set(kReportVariable, report->Path());
    environment.Set(kReportedEventsVariable, kReportedEvents);
  }
  return StartChild(program, arguments, child);
}

// Start to exit of a program that ends by itself, and its exit code.
bool RunToExit(const std::wstring& program, const std::vector<std::wstring>& arguments, double* elapsed_ms,
               DWORD* exit_code) {
  ChildProcess child;
  if (!StartReporting(program, arguments, nullptr, &child)) {
    Note("cannot start %s", Narrow(program).c_str());
    return false;
  }
  double exit_ms = 0;
  if (!WaitForExit(child, kLaunchTimeoutMs, &exit_ms, exit_code)) {
    Note("%s did not exit within %lu ms", Narrow(program).c_str(), kLaunchTimeoutMs);
    KillChild(child);
    return false;
  }
  *elapsed_ms = exit_ms - child.start_ms;
  return true;
}

// Start to exit of a program that is expected to end by itself with `expected_exit`.
bool TimeToExit(const std::wstring& program, const std::vector<std::wstring>& arguments, DWORD expected_exit,
                double* elapsed_ms) {
  DWORD exit_code = 0;
  if (!RunToExit(program, arguments, elapsed_ms, &exit_code)) {
    return false;
  }
  if (exit_code != expected_exit) {
    Note("%s exited with %lu, expected %lu", Narrow(program).c_str(), exit_code, expected_exit);
  }
  return true;
}

// Starts a window program and follows it until its window exists, is visible and has
// reported its first frame.
bool LaunchToWindow(const WindowProgram& program, ReportTail* report, MessageHook* hook, WindowLaunch* launch) {
  report->Restart();
  if (!StartReporting(program.path, {}, report, &launch->child)) {
    Note("cannot start %s", Narrow(program.path).c_str());
    return false;
  }
  double deadline = launch->child.start_ms + kLaunchTimeoutMs;
  for (;;) {
    if (WaitForSingleObject(launch->child.process.Get(), kPollMs) == WAIT_OBJECT_0) {
      DWORD exit_code = 0;
      GetExitCodeProcess(launch->child.process.Get(), &exit_code);
      Note("%s exited with %lu before its window was up", Narrow(program.path).c_str(), exit_code);
      return false;
    }
    if (launch->window == nullptr) {
      launch->window = FindWindowW(program.window_class, program.title);
      if (launch->window != nullptr) {
        launch->created_ms = NowMs();
        if (hook != nullptr && !hook->Attach(launch->window)) {
          Note("cannot hook the window thread of %s", Narrow(program.path).c_str());
        }
      }
    }
    if (launch->window != nullptr && launch->visible_ms < 0 && IsWindowVisible(launch->window)) {
      launch->visible_ms = NowMs();
    }
    if (launch->frame_ms < 0) {
      report->Poll();
      if (report->HasLineContaining(kFirstFrameMarker)) {
        launch->frame_ms = NowMs();
      }
    }
    if (launch->created_ms >= 0 && launch->visible_ms >= 0 && launch->frame_ms >= 0) {
      return true;
    }
    if (NowMs() > deadline) {
      Note("%s: no window, frame or visibility within %lu ms (window %s, frame %s, visible %s)",
           Narrow(program.path).c_str(), kLaunchTimeoutMs, launch->created_ms >= 0 ? "yes" : "no",
           launch->frame_ms >= 0 ? "yes" : "no", launch->visible_ms >= 0 ? "yes" : "no");
      return false;
    }
  }
}

// Closes the window as a user would and waits for the process to end with exit code 0.
void CloseWindowProgram(const WindowLaunch& launch) {
  if (launch.window != nullptr) {
    PostMessageW(launch.window, WM_CLOSE, 0, 0);
  }
  double exit_ms = 0;
  DWORD exit_code = 0;
  if (launch.window == nullptr || !WaitForExit(launch.child, kCloseTimeoutMs, &exit_ms, &exit_code)) {
    if (launch.window != nullptr) {
      Note("a window program did not end within %lu ms of WM_CLOSE", kCloseTimeoutMs);
    }
    KillChild(launch.child);
    return;
  }
  if (exit_code != 0) {
    Note("a window program exited with %lu after WM_CLOSE, expected 0", exit_code);
  }
}

void SleepUntil(double when_ms) {
  double now = NowMs();
  if (when_ms > now) {
    Sleep(static_cast<DWORD>(when_ms - now));
  }
}

void RunCoreTakesLaunch(const Options& options, double confidence, std::vector<ResultRow>* rows) {
  ScopedEnvironment environment;
  environment.Set(kCoreAnswerVariable, kCoreTakesLaunch);
  std::vector<ResultRow> case_rows = {
      {"core takes the launch: start to exit", "ms", "full", RatioAtMost(1.05), {}, {}},
      {"core takes the launch: start to exit", "ms", "lean", RatioAtMost(1.05), {}, {}},
  };
  // Each row pairs two of the runs of a round; the self-check pairs each floor with itself.
  const bool self = options.self_check;
  const std::vector<std::wstring> programs =
      self ? std::vector<std::wstring>{options.floor_exit, options.floor_exit, options.floor_lean, options.floor_lean}
           : std::vector<std::wstring>{options.product, options.floor_exit, options.floor_lean};
  struct Pairing {
    size_t measured;
    size_t floor;
  };
  const Pairing pairings[] = {{0, 1}, {self ? 2u : 0u, self ? 3u : 2u}};
  RoundPlan plan = PlanFor(options, kCoreMaximumRounds, kCoreBudgetMs);
  std::vector<double> elapsed(programs.size());
  for (const std::wstring& program : programs) {
    TimeToExit(program, {}, 0, &elapsed[0]);
  }
  for (int round = 0;; ++round) {
    std::vector<bool> ok(programs.size());
    Rotate(round, static_cast<int>(programs.size()), [&](int which) {
      ok[which] = TimeToExit(programs[which], {}, 0, &elapsed[which]);
    });
    for (size_t row = 0; row < case_rows.size(); ++row) {
      if (ok[pairings[row].measured] && ok[pairings[row].floor]) {
        AddPair(&case_rows[row], elapsed[pairings[row].measured], elapsed[pairings[row].floor]);
      }
    }
    if (StopAfter("core", plan, round + 1, case_rows, confidence)) {
      break;
    }
  }
  rows->insert(rows->end(), case_rows.begin(), case_rows.end());
}

// A launch that hands `link` to the running instance (the product's second launch, or the
// least link hand-over): start to exit, and start to the running instance's UI reporting
// the link. The driver sleeps on the process and on the report's change
// notification meanwhile, as it sleeps on the floor's process: polling both every
// millisecond noticed the exit late whenever it fell into a read of the report, which the
// launch's own requests to the wineserver slowed, and those reads slowed the launch.
bool TimeLinkHandOff(const std::wstring& program, const std::wstring& link, DWORD expected_exit,
                     ReportTail* running_report, double* exit_elapsed, double* link_elapsed) {
  std::string narrow_link = Narrow(link);
  running_report->Poll();
  ChildProcess child;
  if (!StartReporting(program, {link}, nullptr, &child)) {
    Note("cannot start %s", Narrow(program).c_str());
    return false;
  }
  double exit_ms = -1;
  double link_ms = -1;
  double deadline = child.start_ms + kLaunchTimeoutMs;
  while (exit_ms < 0 || link_ms < 0) {
    double now = NowMs();
    if (now > deadline) {
      Note("%s with a link: %s within %lu ms", Narrow(program).c_str(),
           exit_ms < 0 ? "no exit" : "link never reported", kLaunchTimeoutMs);
      if (exit_ms < 0) {
        KillChild(child);
      }
      return false;
    }
    HANDLE waited[2];
    DWORD count = 0;
    if (exit_ms < 0) {
      waited[count++] = child.process.Get();
    }
    if (link_ms < 0 && running_report->Changed() != nullptr) {
      waited[count++] = running_report->Changed();
    }
    // Without a change notification the report is read every millisecond after all.
    DWORD timeout = link_ms < 0 && running_report->Changed() == nullptr ? kPollMs
                                                                         : static_cast<DWORD>(deadline - now) + 1;
    DWORD woke = count == 0 ? (Sleep(timeout), WAIT_TIMEOUT) : WaitForMultipleObjects(count, waited, FALSE, timeout);
    if (exit_ms < 0 && woke == WAIT_OBJECT_0) {
      exit_ms = NowMs();
      DWORD exit_code = 0;
      GetExitCodeProcess(child.process.Get(), &exit_code);
      if (exit_code != expected_exit) {
        Note("%s with a link exited with %lu, expected %lu", Narrow(program).c_str(), exit_code, expected_exit);
      }
    }
    if (link_ms < 0) {
      running_report->Poll();
      if (running_report->HasLineContaining(narrow_link)) {
        link_ms = NowMs();
      }
    }
  }
  *exit_elapsed = exit_ms - child.start_ms;
  *link_elapsed = link_ms - child.start_ms;
  return true;
}

// One run of a round of the cases that launch while a main window runs: a program, its
// arguments, and whether it hands a link over (numbered by round, after its prefix).
struct HandOffRun {
  std::wstring program;
  std::vector<std::wstring> arguments;
  const wchar_t* link_prefix = nullptr;  // null: no link
  DWORD expected_exit = 0;
  bool exit_code_is_result = false;  // a probe: its exit code is kept, never noted
};

struct HandOffTimes {
  double exit_ms = 0;
  double link_ms = 0;  // a link's runs only: until the running UI reported it
  DWORD exit_code = 0;
};

bool TimeHandOffRun(const HandOffRun& run, int round, ReportTail* running_report, HandOffTimes* times) {
  if (run.link_prefix != nullptr) {
    times->exit_code = run.expected_exit;
    return TimeLinkHandOff(run.program, run.link_prefix + std::to_wstring(round), run.expected_exit,
                           running_report, &times->exit_ms, &times->link_ms);
  }
  if (run.exit_code_is_result) {
    return RunToExit(run.program, run.arguments, &times->exit_ms, &times->exit_code);
  }
  times->exit_code = run.expected_exit;
  return TimeToExit(run.program, run.arguments, run.expected_exit, &times->exit_ms);
}

// A row's figure and its floor's, both from the runs of one round.
struct HandOffPairing {
  size_t measured;
  size_t floor;
  bool until_link = false;  // the measured run's time until its link was reported
};

// Runs `runs` in rounds, taking turns, while a first instance of the product runs with its
// window up, and adds each round's figures to `case_rows` as `pairings` say (one pairing per
// row). `exit_codes`, when given, gets every run's exit codes, by run.
void RunBesideMainWindow(const Options& options, const char* name, const RoundPlan& plan,
                         const std::vector<HandOffRun>& runs, const std::vector<HandOffPairing>& pairings,
                         double confidence, std::vector<ResultRow>* case_rows,
                         std::vector<std::vector<DWORD>>* exit_codes) {
  ReportTail running_report(options.work + L"\\" + std::wstring(name, name + std::strlen(name)) +
                            L"-running-report.txt");
  WindowLaunch running;
  if (!LaunchToWindow({options.product, kMainWindowClass, kMainWindowTitle}, &running_report, nullptr, &running)) {
    Note("%s: the first instance did not open its window", name);
    KillChild(running.child);
    return;
  }
  for (const HandOffRun& run : runs) {
    HandOffTimes warm_up;
    TimeHandOffRun(run, -1, &running_report, &warm_up);
  }
  if (exit_codes != nullptr) {
    exit_codes->assign(runs.size(), {});
  }
  for (int round = 0;; ++round) {
    std::vector<HandOffTimes> times(runs.size());
    std::vector<bool> ok(runs.size());
    Rotate(round, static_cast<int>(runs.size()),
           [&](int which) { ok[which] = TimeHandOffRun(runs[which], round, &running_report, &times[which]); });
    for (size_t row = 0; row < pairings.size(); ++row) {
      const HandOffPairing& pairing = pairings[row];
      if (ok[pairing.measured] && ok[pairing.floor]) {
        const HandOffTimes& measured = times[pairing.measured];
        AddPair(&(*case_rows)[row], pairing.until_link ? measured.link_ms : measured.exit_ms,
                times[pairing.floor].exit_ms);
      }
    }
    for (size_t run = 0; exit_codes != nullptr && run < runs.size(); ++run) {
      if (ok[run]) {
        (*exit_codes)[run].push_back(times[run].exit_code);
      }
    }
    if (StopAfter(name, plan, round + 1, *case_rows, confidence)) {
      break;
    }
  }
  CloseWindowProgram(running);
}

// A second launch while a main window runs, without arguments and with a link, against the
// least hand-over that it must do (the targets) and the floors it used to be measured
// against; the self-check pairs each least hand-over with itself.
void RunHandOff(const Options& options, double confidence, std::vector<ResultRow>* rows) {
  const std::vector<std::wstring> no_arguments;
  if (options.self_check) {
    std::vector<HandOffRun> runs = {
        {options.floor_handover, no_arguments, nullptr, 0},
        {options.floor_handover, no_arguments, nullptr, 0},
        {options.floor_handover, no_arguments, kFloorLinkPrefix, 0},
        {options.floor_handover, no_arguments, kFloorLinkPrefix, 0},
    };
    std::vector<ResultRow> case_rows = {
        {"least plain hand-over: start to exit", "ms", "least", RatioAtMost(1.05), {}, {}},
        {"least link hand-over: start to exit", "ms", "least link", RatioAtMost(1.05), {}, {}},
    };
    RunBesideMainWindow(options, "handoff", PlanFor(options, kHandOffMaximumRounds, kHandOffBudgetMs), runs,
                        {{0, 1}, {2, 3}}, confidence, &case_rows, nullptr);
    rows->insert(rows->end(), case_rows.begin(), case_rows.end());
    return;
  }
  enum { kPlain, kLink, kLeastPlain, kLeastLink, kFull, kLean, kLeanWithLink };
  std::vector<HandOffRun> runs = {
      {options.product, no_arguments, nullptr, 1},
      {options.product, no_arguments, kProductLinkPrefix, 1},
      {options.floor_handover, no_arguments, nullptr, 0},
      {options.floor_handover, no_arguments, kFloorLinkPrefix, 0},
      {options.floor_exit, no_arguments, nullptr, 0},
      {options.floor_lean, no_arguments, nullptr, 0},
      {options.floor_lean, {kLinkPlugin}, nullptr, 0},
  };
  std::vector<ResultRow> case_rows = {
      {"second launch, no arguments: start to exit", "ms", "least", RatioAtMost(1.05), {}, {}},
      {"second launch, no arguments: start to exit", "ms", "full", NoTarget(), {}, {}},
      {"second launch, no arguments: start to exit", "ms", "lean", NoTarget(), {}, {}},
      {"second launch, link: start to exit", "ms", "least link", RatioAtMost(1.05), {}, {}},
      {"second launch, link: start to exit", "ms", "full", NoTarget(), {}, {}},
      {"second launch, link: start to exit", "ms", "lean+link", DifferenceOnly(), {}, {}},
      {"second launch, link: start to link in the UI", "ms", "full", NoTarget(), {}, {}},
  };
  const std::vector<HandOffPairing> pairings = {
      {kPlain, kLeastPlain}, {kPlain, kFull},        {kPlain, kLean},          {kLink, kLeastLink},
      {kLink, kFull},        {kLink, kLeanWithLink}, {kLink, kFull, true},
  };
  RunBesideMainWindow(options, "handoff", PlanFor(options, kHandOffMaximumRounds, kHandOffBudgetMs), runs, pairings,
                      confidence, &case_rows, nullptr);
  rows->insert(rows->end(), case_rows.begin(), case_rows.end());
}

// What the probe's exit codes say that its call loaded, over every run of it.
std::string DescribeLoads(const std::vector<DWORD>& exit_codes) {
  if (exit_codes.empty()) {
    return "no run";
  }
  for (DWORD code : exit_codes) {
    if (code != exit_codes.front()) {
      return "differs between runs";
    }
  }
  DWORD code = exit_codes.front();
  if (code >= static_cast<DWORD>(kProbeUnknownCall)) {
    return "no call made (exit code " + std::to_string(code) + ")";
  }
  if (code == 0) {
    return "neither";
  }
  std::string loaded = (code & kProbeDisplayDriverLoaded) != 0 ? "the display driver" : "";
  if ((code & kProbeThemeEngineLoaded) != 0) {
    loaded += loaded.empty() ? "the theme engine" : " and the theme engine";
  }
  return loaded;
}

// Where a hand-off's time goes, rung by rung, while a main window runs: (c), the lean floor
// that also loads the core; the least hand-overs over it; the product over them; and each call
// that a hand-off may make, over the probe that only goes to the core and finds the window.
// Not part of a default run: it measures no target.
void RunLadder(const Options& options, double confidence, std::vector<ResultRow>* rows,
               std::vector<std::string>* loads) {
  if (options.self_check) {
    return;
  }
  const std::vector<std::wstring> no_arguments;
  enum { kCoreOnly, kCoreAndLinkLibraries, kLeastPlain, kLeastLink, kPlain, kLink, kFirstCall };
  std::vector<HandOffRun> runs = {
      {options.floor_lean, {kCoreLibrary}, nullptr, 0},
      {options.floor_lean, {kCoreLibrary, kLinkPlugin}, nullptr, 0},
      {options.floor_handover, no_arguments, nullptr, 0},
      {options.floor_handover, no_arguments, kFloorLinkPrefix, 0},
      {options.product, no_arguments, nullptr, 1},
      {options.product, no_arguments, kProductLinkPrefix, 1},
  };
  std::vector<ResultRow> case_rows = {
      {"(c) loading the link plugin too", "ms", "(c)", DifferenceOnly(), {}, {}},
      {"least plain hand-over", "ms", "(c)", DifferenceOnly(), {}, {}},
      {"least link hand-over", "ms", "(c)+link", DifferenceOnly(), {}, {}},
      {"second launch, no arguments", "ms", "least", DifferenceOnly(), {}, {}},
      {"second launch, link", "ms", "least link", DifferenceOnly(), {}, {}},
  };
  std::vector<HandOffPairing> pairings = {
      {kCoreAndLinkLibraries, kCoreOnly}, {kLeastPlain, kCoreOnly}, {kLeastLink, kCoreAndLinkLibraries},
      {kPlain, kLeastPlain},              {kLink, kLeastLink},
  };
  for (size_t call = 0; call < kHandOffCallCount; ++call) {
    runs.push_back({options.probe_calls, {kHandOffCalls[call].name}, nullptr, 0, true});
    bool none = call == 0;
    case_rows.push_back({none ? std::string("core, then FindWindowW") : "+ " + Narrow(kHandOffCalls[call].name),
                         "ms", none ? "(c)" : "core+find", DifferenceOnly(), {}, {}});
    pairings.push_back({kFirstCall + call, none ? static_cast<size_t>(kCoreOnly) : static_cast<size_t>(kFirstCall)});
  }
  std::vector<std::vector<DWORD>> exit_codes;
  RunBesideMainWindow(options, "ladder", PlanFor(options, kLadderMaximumRounds, kLadderBudgetMs), runs, pairings,
                      confidence, &case_rows, &exit_codes);
  for (size_t call = 0; call < kHandOffCallCount && kFirstCall + call < exit_codes.size(); ++call) {
    loads->push_back(Narrow(kHandOffCalls[call].name) + ": " + DescribeLoads(exit_codes[kFirstCall + call]));
  }
  rows->insert(rows->end(), case_rows.begin(), case_rows.end());
}

double SinceStart(const WindowLaunch& launch, double WindowLaunch::*moment) {
  return launch.*moment - launch.child.start_ms;
}

void RunLaunchToWindow(const Options& options, double confidence, std::vector<ResultRow>* rows) {
  WindowProgram floor{options.floor_window, kFloorWindowClass, kFloorWindowTitle};
  WindowProgram measured = options.self_check ? floor : WindowProgram{options.product, kMainWindowClass, kMainWindowTitle};
  ReportTail report(options.work + L"\\launch-report.txt");
  enum { kCreated, kFrame, kVisible, kMemory };
  std::vector<ResultRow> case_rows = {
      {"launch: start to window created", "ms", "window", RatioAtMost(1.03), {}, {}},
      {"launch: start to first frame", "ms", "window", RatioAtMost(1.15), {}, {}},
      {"launch: start to window visible", "ms", "window", RatioAtMost(1.15), {}, {}},
      {"peak working set of the window process", "MiB", "window", RatioAtMost(1.2), {}, {}},
  };
  RoundPlan plan = PlanFor(options, kWindowMaximumRounds, kWindowBudgetMs);
  for (const WindowProgram* warm_up : {&measured, &floor}) {
    WindowLaunch launch;
    LaunchToWindow(*warm_up, &report, nullptr, &launch);
    CloseWindowProgram(launch);
  }
  for (int round = 0;; ++round) {
    WindowLaunch launches[2];
    double peak_mib[2] = {};
    bool launched[2] = {};
    bool weighed[2] = {};
    // Memory hardly varies, and waiting for it to settle is most of a round: only the first
    // rounds take it.
    bool weigh = round < kMemoryRounds;
    Alternate(round, [&](bool measure_case) {
      const WindowProgram& program = measure_case ? measured : floor;
      WindowLaunch& launch = launches[measure_case];
      launched[measure_case] = LaunchToWindow(program, &report, nullptr, &launch);
      if (launched[measure_case] && weigh) {
        Sleep(kSettleMs);
        ProcessUsage usage;
        int pid = FindLinuxProcess(program.path);
        if (pid != 0 && ReadProcessUsage(pid, &usage)) {
          peak_mib[measure_case] = usage.peak_resident_kib / 1024.0;
          weighed[measure_case] = true;
        } else {
          Note("cannot find the Linux process of a window launch");
        }
      }
      CloseWindowProgram(launch);
    });
    if (launched[0] && launched[1]) {
      AddPair(&case_rows[kCreated], SinceStart(launches[1], &WindowLaunch::created_ms),
              SinceStart(launches[0], &WindowLaunch::created_ms));
      AddPair(&case_rows[kFrame], SinceStart(launches[1], &WindowLaunch::frame_ms),
              SinceStart(launches[0], &WindowLaunch::frame_ms));
      AddPair(&case_rows[kVisible], SinceStart(launches[1], &WindowLaunch::visible_ms),
              SinceStart(launches[0], &WindowLaunch::visible_ms));
    }
    if (weighed[0] && weighed[1]) {
      AddPair(&case_rows[kMemory], peak_mib[1], peak_mib[0]);
    }
    if (StopAfter("window", plan, round + 1, case_rows, confidence)) {
      break;
    }
  }
  rows->insert(rows->end(), case_rows.begin(), case_rows.end());
}

bool HookSaw(const MessageHook& hook, UINT message) {
  for (LONG i = 0; i < hook.size(); ++i) {
    if (hook.Entries()[i].message == message) {
      return true;
    }
  }
  return false;
}

struct IdleFigures {
  double timer_ticks = 0;
  double messages = 0;
  double wakeups = 0;
  double cpu_ms = 0;
  double watchdog_ticks = 0;
};

// Launches a window program with the hook on its thread and measures it over `idle_ms`,
// starting kSettleMs after its first frame.
bool MeasureIdle(const WindowProgram& program, int idle_ms, ReportTail* report, MessageHook* hook,
                 IdleFigures* figures) {
  hook->Clear();
  WindowLaunch launch;
  bool measured = false;
  if (LaunchToWindow(program, report, hook, &launch)) {
    SleepUntil((launch.frame_ms > launch.visible_ms ? launch.frame_ms : launch.visible_ms) + kSettleMs);
    int pid = FindLinuxProcess(program.path);
    ProcessUsage before;
    ProcessUsage after;
    if (pid != 0 && ReadProcessUsage(pid, &before)) {
      double idle_start = NowMs();
      Sleep(idle_ms);
      double idle_end = NowMs();
      measured = ReadProcessUsage(pid, &after);
      for (LONG i = 0; i < hook->size(); ++i) {
        const LoggedMessage& entry = hook->Entries()[i];
        double at = CounterToMs(entry.qpc);
        bool idle = at >= idle_start && at <= idle_end;
        figures->messages += idle;
        figures->timer_ticks += idle && entry.message == WM_TIMER;
        figures->watchdog_ticks += at > launch.frame_ms && entry.message == WM_TIMER && entry.wparam == kFirstFrameTimerId;
      }
      figures->wakeups = static_cast<double>(after.voluntary_switches + after.involuntary_switches -
                                             before.voluntary_switches - before.involuntary_switches);
      figures->cpu_ms = (after.cpu_ns - before.cpu_ns) / 1e6;
    }
    if (!measured) {
      Note("cannot find the Linux process of an idle launch");
    }
  }
  CloseWindowProgram(launch);
  hook->Detach();
  if (launch.window != nullptr && !HookSaw(*hook, WM_CLOSE)) {
    Note("the message hook saw no WM_CLOSE: its counts are not to be trusted");
    measured = false;
  }
  return measured;
}

void RunIdle(const Options& options, std::vector<ResultRow>* rows) {
  MessageHook hook;
  if (!hook.Load(options.hook.c_str())) {
    Note("cannot load the message hook %s", Narrow(options.hook).c_str());
    return;
  }
  WindowProgram floor{options.floor_window, kFloorWindowClass, kFloorWindowTitle};
  WindowProgram measured = options.self_check ? floor : WindowProgram{options.product, kMainWindowClass, kMainWindowTitle};
  ReportTail report(options.work + L"\\idle-report.txt");
  char seconds_text[32];
  std::snprintf(seconds_text, sizeof(seconds_text), "%g", options.idle_ms / 1000.0);
  std::string seconds = seconds_text;
  ResultRow ticks{"idle " + seconds + " s: timer ticks (WM_TIMER taken)", "count", "window", EveryRunIs(0), {}, {}};
  ResultRow messages{"idle " + seconds + " s: messages taken", "count", "window", EveryRunIs(0), {}, {}};
  ResultRow wakeups{"idle " + seconds + " s: wake-ups (context switches)", "count", "window", EveryRunIs(0), {}, {}};
  ResultRow cpu{"idle " + seconds + " s: CPU time", "ms", "window", EveryRunIs(0), {}, {}};
  // A floor has no watchdog.
  ResultRow watchdog{"watchdog ticks after the first frame", "count", "window",
                     options.self_check ? NoTarget() : EveryRunIs(1, "(the last nudge)"), {}, {}};
  for (int round = 0; round < options.idle_runs; ++round) {
    IdleFigures figures[2];
    bool ok[2] = {};
    Alternate(round, [&](bool measure_case) {
      ok[measure_case] = MeasureIdle(measure_case ? measured : floor, options.idle_ms, &report, &hook,
                                     &figures[measure_case]);
    });
    if (ok[0] && ok[1]) {
      AddPair(&ticks, figures[1].timer_ticks, figures[0].timer_ticks);
      AddPair(&messages, figures[1].messages, figures[0].messages);
      AddPair(&wakeups, figures[1].wakeups, figures[0].wakeups);
      AddPair(&cpu, figures[1].cpu_ms, figures[0].cpu_ms);
      AddPair(&watchdog, figures[1].watchdog_ticks, figures[0].watchdog_ticks);
    }
  }
  rows->push_back(std::move(ticks));
  rows->push_back(std::move(messages));
  rows->push_back(std::move(wakeups));
  rows->push_back(std::move(cpu));
  rows->push_back(std::move(watchdog));
}

bool ParseOptions(int argc, wchar_t** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::wstring name = argv[i];
    if (name == L"--self-check") {
      options->self_check = true;
      continue;
    }
    if (name == L"--strict") {
      options->strict = true;
      continue;
    }
    if (i + 1 >= argc) {
      return false;
    }
    std::wstring value = argv[++i];
    if (name == L"--product") {
      options->product = value;
    } else if (name == L"--floor-exit") {
      options->floor_exit = value;
    } else if (name == L"--floor-lean") {
      options->floor_lean = value;
    } else if (name == L"--floor-window") {
      options->floor_window = value;
    } else if (name == L"--floor-handover") {
      options->floor_handover = value;
    } else if (name == L"--probe-calls") {
      options->probe_calls = value;
    } else if (name == L"--hook") {
      options->hook = value;
    } else if (name == L"--work") {
      options->work = value;
    } else if (name == L"--runs") {
      options->runs = _wtoi(value.c_str());
      if (options->runs <= 0) {
        return false;
      }
    } else if (name == L"--max-runs") {
      options->max_runs = _wtoi(value.c_str());
      if (options->max_runs <= 0) {
        return false;
      }
    } else if (name == L"--idle-runs") {
      options->idle_runs = _wtoi(value.c_str());
    } else if (name == L"--idle-ms") {
      options->idle_ms = _wtoi(value.c_str());
    } else if (name == L"--cases") {
      options->cases = value;
    } else {
      return false;
    }
  }
  return !options->product.empty() && !options->floor_exit.empty() && !options->floor_lean.empty() &&
         !options->floor_window.empty() && !options->floor_handover.empty() && !options->probe_calls.empty() &&
         !options->hook.empty() && !options->work.empty() && options->idle_runs > 0 &&
         options->idle_ms > 0;
}

bool Wanted(const Options& options, const wchar_t* name) {
  return (L"," + options.cases + L",").find(std::wstring(L",") + name + L",") != std::wstring::npos;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: bench_driver --product EXE --floor-exit EXE --floor-lean EXE --floor-window EXE\n"
                 "                    --floor-handover EXE --probe-calls EXE --hook DLL --work DIR\n"
                 "                    [--runs N | --max-runs N] [--idle-runs N] [--idle-ms MS]\n"
                 "                    [--cases core,handoff,window,idle,ladder]\n"
                 "                    [--self-check] [--strict]\n");
    return 2;
  }
  // Only the launches that are measured write a report.
  SetEnvironmentVariableW(kReportVariable, nullptr);
  if (FindWindowW(kMainWindowClass, kMainWindowTitle) != nullptr) {
    std::fprintf(stderr, "bench: a main window is already open on this display; close it first\n");
    return 2;
  }
  int looks = 1;
  for (int case_maximum : {kCoreMaximumRounds, kHandOffMaximumRounds, kWindowMaximumRounds}) {
    int case_looks = LookCount(PlanFor(options, case_maximum, 0));
    looks = case_looks > looks ? case_looks : looks;
  }
  double confidence = 1 - kWrongVerdictChance / looks;
  std::string rounds = options.runs > 0 ? std::to_string(options.runs) + " rounds per case"
                                        : "rounds until each verdict is reached";
  std::printf("%s: %s, the runs of a round taking turns (idle: %d runs of %d ms)\n",
              options.self_check ? "self-check, floors against floors" : "quillmor.exe against its floors",
              rounds.c_str(), options.idle_runs, options.idle_ms);
  std::fflush(stdout);
  std::vector<ResultRow> rows;
  if (Wanted(options, L"core")) {
    RunCoreTakesLaunch(options, confidence, &rows);
  }
  if (Wanted(options, L"handoff")) {
    RunHandOff(options, confidence, &rows);
  }
  if (Wanted(options, L"window")) {
    RunLaunchToWindow(options, confidence, &rows);
  }
  if (Wanted(options, L"idle")) {
    RunIdle(options, &rows);
  }
  std::vector<std::string> loads;
  if (Wanted(options, L"ladder")) {
    RunLadder(options, confidence, &rows, &loads);
  }
  PrintResultTable(rows, confidence);
  std::printf("paired: the median of the per-round ratios to the floor (of the differences, where it has a sign);\n"
              "CI: the interval that holds it with\n"
              "%g%% confidence (order statistics, no assumption about the distribution), %d look(s) at the\n"
              "evidence per case keeping a wrong verdict below %.0f%%\n",
              confidence * 100, looks, kWrongVerdictChance * 100);
  std::printf("floors: full = bound at load time to every library that the window path loads (the embedding,\n"
              "the eleven plugins, user32, shell32, ole32); lean = bound to what every launch calls (kernel32, user32,\n"
              "shell32, the C runtime); lean+link = the lean floor loading the link plugin; least = the least plain\n"
              "hand-over (the core, one FindWindowW, ShowWindowAsync and SetForegroundWindow); least link = the core,\n"
              "one FindWindowW, the embedding and the link plugin, one bounded WM_NULL, DispatchToUniLinksDesktop;\n"
              "window = the full floor going to the core, opening a window with the bundle's icon and painting it as\n"
              "the stand-in UI does%s\n",
              Wanted(options, L"ladder") ? "; (c) = the lean floor loading the core, (c)+link = and the link plugin;\n"
                                           "core+find = the probe that makes no call" : "");
  for (const std::string& line : loads) {
    std::printf("loads: %s\n", line.c_str());
  }
  for (const std::string& undecided : undecided_at_cap) {
    std::printf("undecided: %s; this machine, at this moment, cannot tell\n", undecided.c_str());
  }
  for (const std::string& note : notes) {
    std::printf("note: %s\n", note.c_str());
  }
  if (!notes.empty()) {
    return 1;
  }
  bool all_met = RowsWithVerdict(rows, Verdict::kMisses, confidence).empty() &&
                 RowsWithVerdict(rows, Verdict::kUndecided, confidence).empty();
  return options.strict && !all_met ? 1 : 0;
}
