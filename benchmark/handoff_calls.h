// The calls that a hand-off to the running main window may make, each by name: those that
// quillmor.exe's hand-off path makes and the other ways to search for a window. The probe
// program makes one of them at a time to show which make Wine load what, and the driver
// times each.
#ifndef BENCHMARK_HANDOFF_CALLS_H_
#define BENCHMARK_HANDOFF_CALLS_H_

#include <windows.h>

#include <cstddef>

struct HandOffCall {
  const wchar_t* name;
  void (*make)(HWND window);  // the running main window, found by FindWindowW
};

// The first is "none", which makes no call.
extern const HandOffCall kHandOffCalls[];
extern const size_t kHandOffCallCount;

// The call named `name`; null when there is none.
const HandOffCall* FindHandOffCall(const wchar_t* name);

// What the probe's exit code says. Bits of a probe that made its call: what is loaded once
// it has.
constexpr int kProbeDisplayDriverLoaded = 1;
constexpr int kProbeThemeEngineLoaded = 2;
// A probe that made no call.
constexpr int kProbeUnknownCall = 8;
constexpr int kProbeNoWindow = 9;

#endif  // BENCHMARK_HANDOFF_CALLS_H_
