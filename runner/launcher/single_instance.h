// Single-instance activation: a launch gives way to a main window of the same executable
// that is already open, bringing it forward or handing it the launch through the link plugin,
// and a launch whose own main window turns out to be a second one gives way the same way.
#ifndef LAUNCHER_SINGLE_INSTANCE_H_
#define LAUNCHER_SINGLE_INSTANCE_H_

#include <windows.h>

#include <array>
#include <functional>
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

// How long a launch gives a running main window whose process is alive to take its
// arguments (answer, settle its claim, take the dispatch, answer again) before it counts the
// window as hung and passes it over: as long as a starting launch is given.
constexpr DWORD kPeerAnswerMilliseconds = kLaunchLockHungMilliseconds;

// How many running main windows that cannot take its arguments a launch tries before it
// opens (or keeps) its own window all the same.
constexpr size_t kMaxPeersTried = 4;

// The full Win32 path of a process's executable image, as QueryFullProcessImageNameW gives
// it; empty when it cannot be read.
std::wstring ProcessImagePath(HANDLE process);

// Gives the image path of a process, as ProcessImagePath does.
using ProcessImagePathFunction = std::function<std::wstring(HANDLE process)>;

// True when the process that owns window runs this process's executable file: the same
// volume and file index, whatever path (drive letter, junction, short name) either was
// started through, the paths read through |image_path|. False when either file cannot be
// opened.
bool IsWindowOfThisExecutable(HWND window,
                              const ProcessImagePathFunction& image_path = ProcessImagePath);

// The running main window that a launch should go to: of the application's window class,
// titled application_name, passing IsWindowOfThisExecutable, without the closing mark, not
// in passed_over, and of those the one with the earliest main-window claim (a window without
// a claim comes last); or null. Waits for no window's thread.
HWND FindRunningMainWindow(const std::wstring& application_name,
                           const std::vector<HWND>& passed_over = {});

// Brings window forward without waiting for its thread: restored when minimised, otherwise
// shown as it is (a maximised window stays maximised); then made the foreground window.
void BringWindowForward(HWND window);

// Hands this launch to window through the link plugin, whose DispatchToUniLinksDesktop
// sends the process's own command line; the window's process may then take the foreground.
// Waits at most kPeerAnswerMilliseconds in all, for the window to answer and to have settled
// its claim, for the dispatch to return, and for the window to answer again, without ever
// taking a message meant for the calling thread's own windows. True when the window took the
// launch: it answered before and after, the dispatch returned, and it is still the same
// window of the same process without the closing mark. False when it is hung, closing or gone
// or its process died; a dispatch that did not return goes on by itself and reaches the
// window if it recovers. The dispatch runs on a thread of its own.
bool HandLaunchTo(HWND window);

// The single-instance check of a launch with these arguments and lock, its launch lock
// from AcquireLaunchLock. True when a running main window took the launch over (brought
// forward without arguments, handed them otherwise): the launch then ends. False when the
// launch goes on to open its own main window: none runs, the arguments exempt the launch, or
// no running one could take them (each is added to passed_over and the search repeated, up to
// kMaxPeersTried windows). The lock is then held again where it can be had, for the caller
// to release once its window has settled. The lock is let go before any wait on a window.
bool ActivateRunningInstance(const std::wstring& application_name,
                             const std::vector<std::string>& arguments, LaunchLock& lock,
                             std::vector<HWND>& passed_over);

// The second check, once own_window (this launch's main window) exists and before its UI
// starts or it is ever shown; call it on own_window's thread before that thread takes any
// message. It stakes own_window's claim and looks for main windows that FindRunningMainWindow
// would return, other than passed_over ones: when one of them staked an earlier claim, that
// one stays, and this launch goes to it as ActivateRunningInstance would (the lock let go
// first), passing over a window that cannot take it and looking again, up to kMaxPeersTried
// windows however many ActivateRunningInstance tried. True when a window took the launch: the
// caller destroys own_window unseen and ends. False when own_window stays: the caller settles
// its claim (SettleMainWindowClaim) once the window can take launches. An exempt launch stakes
// nothing and stays.
bool YieldToEarlierMainWindow(const std::wstring& application_name,
                              const std::vector<std::string>& arguments, HWND own_window,
                              LaunchLock& lock, std::vector<HWND>& passed_over);

#endif  // LAUNCHER_SINGLE_INSTANCE_H_
