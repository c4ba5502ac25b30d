// The main-window claim: a window property with which a main window tells other processes
// since when it has claimed to be the application's one main window, and whether it has
// settled that claim. Of two main windows of one executable, the earlier claim stays.
#ifndef LAUNCHER_MAIN_WINDOW_CLAIM_H_
#define LAUNCHER_MAIN_WINDOW_CLAIM_H_

#include <windows.h>

#include <cstdint>

// How far a window has got with its claim.
enum class ClaimState {
  kNone,     // no claim yet: one made from now on comes after every claim staked so far
  kStaking,  // its time is being taken; the claim is staked a moment later
  kStaked,   // staked at `since`, not settled: the window may still give way
  kSettled,  // staked and settled: the window stays and takes launches
};

struct MainWindowClaim {
  ClaimState state = ClaimState::kNone;
  uint64_t since = 0;     // the performance counter when it was staked (staked or settled)
  DWORD process_id = 0;   // the window's process, which orders claims staked at one tick
  HWND window = nullptr;  // and the window itself, for two windows of one process
};

// The claim of window, of any process, read without waiting for the window's thread. A
// window that is gone has none.
MainWindowClaim ReadMainWindowClaim(HWND window);

// Stakes window's claim, and returns once the performance counter has passed its stamp:
// every claim staked after this returns is later than this one. Call it on the window's own
// thread, once, before looking for earlier claims.
void StakeMainWindowClaim(HWND window);

// Settles window's staked claim (stakes it first when it has none): the window is the main
// window from now on and never gives way. Call it on the window's own thread.
void SettleMainWindowClaim(HWND window);

// True when claim `earlier` was staked before claim `later` (at the same tick: by a process
// with a lower id, then by a window with a lower handle). Both must be staked or settled. Any two distinct windows are
// ordered one way: two launches that compare their claims agree which one stays.
bool ClaimPrecedes(const MainWindowClaim& earlier, const MainWindowClaim& later);

#endif  // LAUNCHER_MAIN_WINDOW_CLAIM_H_
