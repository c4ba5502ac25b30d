// The floor of a launch that opens a window: the least that a correct window program of the
// product's kind does, bound to the same libraries as quillmor.exe. It initialises COM as a
// single-threaded apartment on its UI thread before its window, as the product's window
// launch does and as a program that uses the shell must; creates one hidden top-level
// window of its own class; has its first frame ready and reports it the way the stand-in
// UI does, before the window is shown or painted; shows the window; and runs until the
// window closes, then uninitialises COM.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "benchmark/floor_imports.h"
#include "benchmark/floor_window.h"

namespace {

constexpr wchar_t kReportVariable[] = L"STANDIN_UI_REPORT";

// Appends the line as the stand-in embedding appends its report lines: opened for each
// line and written whole under an exclusive lock.
void ReportFirstFrame() {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(kReportVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return;
  }
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  std::string line = std::string(kFloorFrameLine) + "\n";
  OVERLAPPED whole_file{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole_file)) {
    LARGE_INTEGER end{};
    SetFilePointerEx(file, end, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole_file);
  }
  CloseHandle(file);
}

LRESULT CALLBACK FloorWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int RunWindow(HINSTANCE instance, int show_command) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = FloorWindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kFloorWindowClass;
  if (RegisterClassExW(&window_class) == 0) {
    return 1;
  }
  HWND window = CreateWindowExW(0, kFloorWindowClass, kFloorWindowTitle, WS_OVERLAPPEDWINDOW, 10, 10, 800, 600,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  ReportFirstFrame();
  ShowWindow(window, show_command);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int show_command) {
  ReferenceProductImports(NeverTrue());
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    return 1;
  }
  int exit_code = RunWindow(instance, show_command);
  CoUninitialize();
  return exit_code;
}
