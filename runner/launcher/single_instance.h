// Single-instance activation: a launch gives way to a main window of the same application
// that is already open, bringing it forward or handing it the launch through the link plugin.
#ifndef LAUNCHER_SINGLE_INSTANCE_H_
#define LAUNCHER_SINGLE_INSTANCE_H_

#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/command_line.h"
#include "launcher/launch_lock.h"

// The options that let a launch open its window beside a running main window.
inline constexpr std::array<std::string_view, 2> MultiInstanceArgs = {kInstallOption,
                                                                  kConnectionManagerOption};

// True when some argument equals an entry of MultiInstanceArgs, whole-string and
// byte-for-byte ("--cm" exempts, "--cmx" does not).
bool IsExemptFromSingleInstance(const std::vector<std::string>& arguments);

// How long a launch waits for a running main window's thread at each step of a hand-over
// (a probe, the link plugin's dispatch): the time after which the system itself calls a
// window not responding.
constexpr DWORD kPeerAnswerMilliseconds = 5000;

// How many running main windows that cannot take its arguments a launch tries before it
// opens its own window all the same.
constexpr size_t kMaxPeersTried = 4;

// True when the process that owns window runs the same executable image as this process
// (full image paths, compared case-insensitively). False when either path cannot be read.
bool IsWindowOfThisExecutable(HWND window);

// The first top-level window of the application's window class titled application_name
// that passes IsWindowOfThisExecutable, does not carry the closing mark and is not in
// passed_over; or null. Windows of other executables are no running main window of ours, and
// one that started closing is none any more. Waits for no window's thread.
HWND FindRunningMainWindow(const std::wstring& application_name,
                           const std::vector<HWND>& passed_over = {});

// Brings window forward without waiting for its thread: restored when minimised, otherwise
// shown as it is (a maximised window stays maximised); then made the foreground window.
void BringWindowForward(HWND window);

// Hands this launch to window through the link plugin, whose DispatchToUniLinksDesktop
// sends the process's own command line; the window's process may then take the foreground.
// Waits at most kPeerAnswerMilliseconds at each of three steps: the window answers a probe,
// the dispatch returns, the window answers again. True when the window took the launch: it
// answered before and after, the dispatch returned, and it is still the same window without
// the closing mark. False when it is hung, closing or gone or its process died; a dispatch
// that did not return goes on by itself and may reach the window if it recovers. The
// dispatch runs on a thread of its own, so window must not be one of the calling thread's.
bool HandLaunchTo(HWND window);

// The single-instance check of a launch with these arguments and lock, its launch lock
// from AcquireLaunchLock. True when a running main window took the launch over (brought
// forward without arguments, handed them otherwise): the launch then ends. False when the
// launch goes on to open its own main window, as if none ran: none runs, the arguments exempt
// the launch, or no running one could take them (it is passed over and the search repeated,
// up to kMaxPeersTried windows). The lock is then held again where it can be had, for the
// caller to release once its window exists. The lock is let go before any wait on a window.
bool ActivateRunningInstance(const std::wstring& application_name,
                             const std::vector<std::string>& arguments, LaunchLock& lock);

#endif  // LAUNCHER_SINGLE_INSTANCE_H_
