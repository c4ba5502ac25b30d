// The floor of a launch that opens a window: the least that a correct window program of the
// product's kind does, bound to every library that quillmor.exe's window path loads, and
// drawn as the stand-in UI draws it. It goes to the core first, as every launch does;
// initialises COM as a single-threaded apartment on its UI thread before its window, as the
// product's window launch does and as a program that uses the shell must; creates one hidden
// top-level window of its own class, whose icon is the bundle's icon file as the product's
// is, with a child view window that fills it; has its first frame ready and reports it the
// way the stand-in UI does, before the window is shown or painted; shows the window; paints
// the view as the stand-in UI paints a frame (a filled background and the window's title as
// text); and runs until the window closes, then uninitialises COM.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "benchmark/floor_core.h"
#include "benchmark/floor_imports.h"
#include "benchmark/floor_window.h"
#include "benchmark/product_names.h"

namespace {

constexpr wchar_t kViewClass[] = L"QUILLMOR_BENCH_FLOOR_VIEW";
// The stand-in UI's frame: its colours and its text's margin.
constexpr COLORREF kFrameColour = RGB(32, 48, 96);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr int kTextMargin = 16;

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

void PaintFrame(HWND view, HDC dc) {
  RECT client;
  GetClientRect(view, &client);
  HBRUSH background = CreateSolidBrush(kFrameColour);
  FillRect(dc, &client, background);
  DeleteObject(background);
  wchar_t title[256] = L"";
  GetWindowTextW(GetAncestor(view, GA_ROOT), title, 256);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  RECT area{client.left + kTextMargin, client.top + kTextMargin, client.right - kTextMargin,
            client.bottom - kTextMargin};
  DrawTextW(dc, title, -1, &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
}

LRESULT CALLBACK ViewProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(view, &paint);
      PaintFrame(view, dc);
      EndPaint(view, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(view, message, wparam, lparam);
}

LRESULT CALLBACK FloorWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: {
      HWND view = GetWindow(window, GW_CHILD);
      if (view != nullptr) {
        MoveWindow(view, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, UINT style, HICON icon) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.style = style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = name;
  return RegisterClassExW(&window_class) != 0;
}

// The icon file beside this program, at the system's icon size; null when it does not load.
HICON LoadIconFile() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return nullptr;
  }
  std::wstring icon_path(path, length);
  icon_path.resize(icon_path.find_last_of(L'\\') + 1);
  icon_path += kIconFile;
  return static_cast<HICON>(
      LoadImageW(nullptr, icon_path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}

int RunWindow(HINSTANCE instance, int show_command) {
  HICON icon = LoadIconFile();
  if (icon == nullptr ||
      !RegisterWindowClass(instance, kFloorWindowClass, FloorWindowProcedure, 0, icon) ||
      !RegisterWindowClass(instance, kViewClass, ViewProcedure, CS_HREDRAW | CS_VREDRAW, nullptr)) {
    return 1;
  }
  HWND window = CreateWindowExW(0, kFloorWindowClass, kFloorWindowTitle, WS_OVERLAPPEDWINDOW, 10, 10, 800, 600,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  RECT client;
  GetClientRect(window, &client);
  HWND view = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                              client.bottom, window, nullptr, instance, nullptr);
  if (view == nullptr) {
    return 1;
  }
  ReportFirstFrame();
  InvalidateRect(view, nullptr, FALSE);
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
  if (GoThroughCore().empty() || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    return 1;
  }
  int exit_code = RunWindow(instance, show_command);
  CoUninitialize();
  return exit_code;
}
