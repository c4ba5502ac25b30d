// The floor of a launch that opens a window: a program bound to the same libraries as
// quillmor.exe that creates one hidden top-level window of its own class, shows it, reports
// its first paint the way the UI reports its first frame, and runs until the window closes.
#include <windows.h>

#include <string>

#include "benchmark/floor_imports.h"
#include "benchmark/floor_window.h"

namespace {

constexpr wchar_t kReportVariable[] = L"STANDIN_UI_REPORT";

void ReportFirstPaint() {
  wchar_t path[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(kReportVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return;
  }
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  std::string line = std::string(kFloorFrameLine) + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK FloorWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  static bool painted = false;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (!painted) {
        painted = true;
        ReportFirstPaint();
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  ReferenceProductImports(NeverTrue());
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
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
