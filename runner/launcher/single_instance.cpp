#include "launcher/single_instance.h"

#include <uni_links_desktop/uni_links_desktop_plugin.h>

#include <algorithm>
#include <optional>

#include "launcher/main_window_claim.h"
#include "win32/owned_handles.h"
#include "window/closing_mark.h"
#include "window/window_class.h"

namespace {

// The longest path a Win32 process image can have.
constexpr DWORD kMaxImagePathLength = 32768;

// How often a launch looks again at a window that answers but has not settled its claim,
// or that is still taking the time of its claim.
constexpr DWORD kClaimPollMilliseconds = 20;

// A file by its identity rather than its name.
struct FileIdentity {
  DWORD volume_serial = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const FileIdentity& other) const {
    return volume_serial == other.volume_serial && index_high == other.index_high &&
           index_low == other.index_low;
  }
};

std::optional<FileIdentity> FileIdentityOf(const std::wstring& path) {
  if (path.empty()) return std::nullopt;
  UniqueKernelHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file || !GetFileInformationByHandle(file.Get(), &information)) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

ULONGLONG DeadlineIn(DWORD milliseconds) { return GetTickCount64() + milliseconds; }

DWORD RemainingUntil(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
}

// Whether the window's thread answers a message that does nothing before deadline. No
// "hung" shortcut: a thread the system calls hung after a few seconds may be a live start.
// SMTO_BLOCK: the calling thread takes no message meanwhile, so a launch whose own window
// still decides whether it stays neither shows it nor takes anything for it while it waits.
bool AnswersBy(HWND window, ULONGLONG deadline) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ERRORONEXIT,
                             std::max<DWORD>(RemainingUntil(deadline), 1), &answer) != 0;
}

// Whether window answers and has settled its claim before deadline: only a window that
// stays may take a launch. False at once for a window that is gone or closing.
bool SettledAndAnsweringBy(HWND window, ULONGLONG deadline) {
  for (;;) {
    if (!IsWindow(window) || IsWindowMarkedClosing(window) || !AnswersBy(window, deadline)) {
      return false;
    }
    if (ReadMainWindowClaim(window).state == ClaimState::kSettled) return true;
    if (RemainingUntil(deadline) == 0) return false;
    Sleep(kClaimPollMilliseconds);
  }
}

DWORD WINAPI RunDispatch(void* window) {
  DispatchToUniLinksDesktop(static_cast<HWND>(window));
  return 0;
}

// Runs DispatchToUniLinksDesktop on a thread of its own, since a plugin may wait for the
// window without bound. True when it returned before deadline; one that did not goes on by
// itself and ends with the process at the latest. False, dispatching nothing, when no
// thread can be started.
bool DispatchBy(HWND window, ULONGLONG deadline) {
  UniqueKernelHandle thread(CreateThread(nullptr, 0, &RunDispatch, window, 0, nullptr));
  return thread &&
         WaitForSingleObject(thread.Get(), RemainingUntil(deadline)) == WAIT_OBJECT_0;
}

// Whether window is one that a launch of application_name may go to.
bool IsCandidate(HWND window, const std::vector<HWND>& passed_over) {
  return std::find(passed_over.begin(), passed_over.end(), window) == passed_over.end() &&
         !IsWindowMarkedClosing(window) && IsWindowOfThisExecutable(window);
}

// Every top-level window of this class titled application_name. FindWindowExW goes on from
// the window it found last and finds nothing once that one is gone, which windows of launches
// that give way are at any moment: the search then starts again, keeping what it found.
std::vector<HWND> MainWindowsTitled(const std::wstring& application_name) {
  const std::wstring class_name = WindowClassName();
  std::vector<HWND> windows;
  HWND window = nullptr;
  for (;;) {
    HWND next = FindWindowExW(nullptr, window, class_name.c_str(), application_name.c_str());
    if (next == nullptr) {
      if (window == nullptr || IsWindow(window)) return windows;
      window = nullptr;
      continue;
    }
    if (std::find(windows.begin(), windows.end(), next) == windows.end()) windows.push_back(next);
    window = next;
  }
}

// Every main window of this executable titled application_name, but own_window and
// passed_over ones.
std::vector<HWND> CandidateWindows(const std::wstring& application_name, HWND own_window,
                                   const std::vector<HWND>& passed_over) {
  std::vector<HWND> windows = MainWindowsTitled(application_name);
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [&](HWND window) {
                                 return window == own_window || !IsCandidate(window, passed_over);
                               }),
                windows.end());
  return windows;
}

bool IsStaked(const MainWindowClaim& claim) {
  return claim.state == ClaimState::kStaked || claim.state == ClaimState::kSettled;
}

// The claim of window once it is past taking its time, waiting for it at most until
// deadline; a claim still being staked then counts as none, which comes later.
MainWindowClaim StakedClaimBy(HWND window, ULONGLONG deadline) {
  MainWindowClaim claim = ReadMainWindowClaim(window);
  while (claim.state == ClaimState::kStaking && RemainingUntil(deadline) > 0) {
    Sleep(kClaimPollMilliseconds);
    claim = ReadMainWindowClaim(window);
  }
  if (claim.state == ClaimState::kStaking) claim.state = ClaimState::kNone;
  return claim;
}

// The candidate whose claim was staked earliest and before own_claim; null when none was.
HWND EarliestClaimBefore(const std::wstring& application_name, HWND own_window,
                         const MainWindowClaim& own_claim, const std::vector<HWND>& passed_over) {
  const ULONGLONG deadline = DeadlineIn(kPeerAnswerMilliseconds);
  HWND earliest = nullptr;
  MainWindowClaim earliest_claim = own_claim;
  for (HWND window : CandidateWindows(application_name, own_window, passed_over)) {
    const MainWindowClaim claim = StakedClaimBy(window, deadline);
    if (IsStaked(claim) && ClaimPrecedes(claim, earliest_claim)) {
      earliest = window;
      earliest_claim = claim;
    }
  }
  return earliest;
}

// Takes the launch to window, letting the lock go first. True when window took it.
bool GoTo(HWND window, const std::vector<std::string>& arguments, LaunchLock& lock) {
  // Other launches need not wait while this one waits on the window.
  lock.Release();
  if (arguments.empty()) {
    BringWindowForward(window);
    return true;
  }
  return HandLaunchTo(window);
}

}  // namespace

bool IsExemptFromSingleInstance(const std::vector<std::string>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return std::find(MultiInstanceArgs.begin(), MultiInstanceArgs.end(), argument) !=
           MultiInstanceArgs.end();
  });
}

std::wstring ProcessImagePath(HANDLE process) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
      path.resize(length);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= kMaxImagePathLength) {
      return std::wstring();
    }
    path.resize(std::min<size_t>(path.size() * 2, kMaxImagePathLength));
  }
}

bool IsWindowOfThisExecutable(HWND window, const ProcessImagePathFunction& image_path) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0) return false;
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  const std::optional<FileIdentity> peer_image = FileIdentityOf(image_path(process.Get()));
  const std::optional<FileIdentity> own_image = FileIdentityOf(image_path(GetCurrentProcess()));
  return peer_image && own_image && *peer_image == *own_image;
}

HWND FindRunningMainWindow(const std::wstring& application_name,
                           const std::vector<HWND>& passed_over) {
  HWND found = nullptr;
  MainWindowClaim found_claim;
  for (HWND window : CandidateWindows(application_name, nullptr, passed_over)) {
    const MainWindowClaim claim = ReadMainWindowClaim(window);
    if (found == nullptr || (IsStaked(claim) && (!IsStaked(found_claim) ||
                                                 ClaimPrecedes(claim, found_claim)))) {
      found = window;
      found_claim = claim;
    }
  }
  return found;
}

void BringWindowForward(HWND window) {
  // ShowWindow would wait for the window's thread, however long it is hung.
  ShowWindowAsync(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
}

bool HandLaunchTo(HWND window) {
  const ULONGLONG deadline = DeadlineIn(kPeerAnswerMilliseconds);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0 || !SettledAndAnsweringBy(window, deadline)) return false;
  AllowSetForegroundWindow(process_id);
  if (!DispatchBy(window, deadline)) return false;
  // The plugin reports nothing: a window that took the launch is still there, not closing,
  // and answering.
  DWORD process_after = 0;
  GetWindowThreadProcessId(window, &process_after);
  return process_after == process_id && !IsWindowMarkedClosing(window) &&
         AnswersBy(window, deadline);
}

bool ActivateRunningInstance(const std::wstring& application_name,
                             const std::vector<std::string>& arguments, LaunchLock& lock,
                             std::vector<HWND>& passed_over) {
  if (IsExemptFromSingleInstance(arguments)) return false;
  while (passed_over.size() < kMaxPeersTried) {
    HWND window = FindRunningMainWindow(application_name, passed_over);
    if (window == nullptr) return false;
    if (GoTo(window, arguments, lock)) return true;
    passed_over.push_back(window);
    lock.Acquire();
  }
  return false;
}

bool YieldToEarlierMainWindow(const std::wstring& application_name,
                              const std::vector<std::string>& arguments, HWND own_window,
                              LaunchLock& lock, std::vector<HWND>& passed_over) {
  if (!IsExemptFromSingleInstance(arguments)) {
    StakeMainWindowClaim(own_window);
    const MainWindowClaim own_claim = ReadMainWindowClaim(own_window);
    // Its own count: windows passed over before this one existed must not spare it the check.
    for (size_t tried = 0; tried < kMaxPeersTried; ++tried) {
      HWND earlier = EarliestClaimBefore(application_name, own_window, own_claim, passed_over);
      if (earlier == nullptr) break;
      if (GoTo(earlier, arguments, lock)) return true;
      passed_over.push_back(earlier);
    }
  }
  return false;
}
