/*
 * Answers DPI queries for a monitor or a window. Both entry points settle on a monitor and take
 * the first source that gives a value: the test override, the environment variable, the system's
 * own figure, and finally 96. Each answer is also written to the report.
 */
#include <windows.h>
#include <shellscalingapi.h>

#include <cwchar>
#include <string>

#include <flutter_windows.h>

#include "report.h"
#include "standin_control.h"

namespace {

constexpr UINT kDefaultDpi = 96;
constexpr wchar_t kDpiVariable[] = L"STANDIN_DPI";
// The host asks for a monitor's DPI just before it creates its window: holding the first
// answer back makes a slow start before the window exists.
constexpr wchar_t kSlowWindowVariable[] = L"STANDIN_SLOW_WINDOW_MS";
bool first_monitor_answer_given = false;

// Set by tests; 0 means "not overridden".
UINT dpi_override = 0;

// Returns 0 for an unset, overlong or malformed value, so the caller falls through to the next
// source. With "144" the result is 144; "144x" stops at the x and "1000" exceeds the limit of 960,
// so both give 0.
UINT DpiFromEnvironment() {
  wchar_t text[16];
  DWORD length = GetEnvironmentVariableW(kDpiVariable, text, 16);
  if (length == 0 || length >= 16) {
    return 0;
  }
  wchar_t* end = nullptr;
  unsigned long value = std::wcstoul(text, &end, 10);
  if (*end != L'\0' || value == 0 || value > 10 * kDefaultDpi) {
    return 0;
  }
  return static_cast<UINT>(value);
}

UINT MachineDpiForMonitor(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (monitor != nullptr && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) &&
      dpi_x != 0) {
    return dpi_x;
  }
  return kDefaultDpi;
}

UINT DpiForMonitor(HMONITOR monitor) {
  if (dpi_override != 0) {
    return dpi_override;
  }
  if (UINT from_environment = DpiFromEnvironment(); from_environment != 0) {
    return from_environment;
  }
  return MachineDpiForMonitor(monitor);
}

void ReportDpi(const char* what, UINT dpi) {
  AppendReportLine(std::string("dpi ") + what + " " + std::to_string(dpi));
}

// Sets the flag before looking at the variable, so the one chance is used up even when no delay is
// configured. The report line goes out before the sleep, which blocks the calling thread.
void HoldBackFirstMonitorAnswer() {
  if (first_monitor_answer_given) {
    return;
  }
  first_monitor_answer_given = true;
  wchar_t text[16] = {};
  DWORD length = GetEnvironmentVariableW(kSlowWindowVariable, text, 16);
  DWORD delay = length > 0 && length < 16 ? std::wcstoul(text, nullptr, 10) : 0;
  if (delay != 0) {
    AppendReportLine("slow-window " + std::to_string(delay));
    Sleep(delay);
  }
}

}  // namespace

void StandinSetMonitorDpi(UINT dpi) {
  dpi_override = dpi;
}

UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor) {
  HoldBackFirstMonitorAnswer();
  UINT dpi = DpiForMonitor(monitor);
  ReportDpi("monitor", dpi);
  return dpi;
}

UINT FlutterDesktopGetDpiForHWND(HWND hwnd) {
  HMONITOR monitor = hwnd != nullptr ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)
                                     : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  UINT dpi = DpiForMonitor(monitor);
  ReportDpi("window", dpi);
  return dpi;
}
