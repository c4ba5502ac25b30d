// The main-window claim: what a main window tells other processes, through a window property,
// about its claim to be the application's one main window: since when it has claimed it, which
// launch lock its launch holds meanwhile, and whether it has settled it and takes links. Of two
// main windows of one executable, the earlier claim stays.
#ifndef LAUNCHER_MAIN_WINDOW_CLAIM_H_
#define LAUNCHER_MAIN_WINDOW_CLAIM_H_

#include <windows.h>

#include <cstdint>

// How far a window has got with its claim.
enum class ClaimState {
  kNone,         // no claim yet: one made from now on comes after every claim staked so far
  kStaking,      // its time is being taken; the claim is staked a moment later
  kStaked,       // staked at `since`, not settled: the window may still give way
  kSettled,      // the window stays: it is the main window and is brought forward
  kTakingLinks,  // settled, and its UI has rendered its first frame: it is handed links
};

// No launch lock: the launch holds none, or has let it go.
inline constexpr int kNoLockGeneration = -1;

struct MainWindowClaim {
  ClaimState state = ClaimState::kNone;
  uint64_t since = 0;  // the performance counter when it was staked (from kStaked on)
  // The launch lock generation that the window's launch holds while its claim is being staked
  // or staked: a launch that waited for that lock until its deadline has waited on this window.
  int lock_generation = kNoLockGeneration;
  DWORD process_id = 0;   // the window's process, which orders claims staked at one tick
  HWND window = nullptr;  // and the window itself, for two windows of one process
};

// The window property that carries a main window's claim, for every process of the class.
inline constexpr wchar_t kMainWindowClaimProperty[] = L"FLUTTER_RUNNER_WIN32_WINDOW.claim";

// The property value of a claim in `state`, staked at `since` (from kStaked on), whose launch
// holds the launch lock `lock_generation` (kNoLockGeneration for none). 0 for kNone.
uintptr_t ClaimValue(ClaimState state, uint64_t since = 0,
                     int lock_generation = kNoLockGeneration);

// The claim that the property value `value` of window, owned by process_id, says.
MainWindowClaim ClaimFromValue(HWND window, uintptr_t value, DWORD process_id);

// True from kStaked on: the claim has its time.
bool IsStaked(const MainWindowClaim& claim);

// True for kSettled and kTakingLinks: the window stays.
bool IsSettled(const MainWindowClaim& claim);

// True when claim `earlier` was staked before claim `later` (at the same tick: by a process
// with a lower id, then by a window with a lower handle). Both must be staked. Any two
// distinct windows are ordered one way: two launches that compare their claims agree which
// one stays.
bool ClaimPrecedes(const MainWindowClaim& earlier, const MainWindowClaim& later);

#endif  // LAUNCHER_MAIN_WINDOW_CLAIM_H_
