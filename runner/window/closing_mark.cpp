#include "window/closing_mark.h"

namespace {

// Named after the window class, so that it means the same in every process that looks.
constexpr wchar_t kClosingMarkProperty[] = L"FLUTTER_RUNNER_WIN32_WINDOW.closing";

}  // namespace

void MarkWindowClosing(HWND window) {
  if (window == nullptr) return;
  SetPropW(window, kClosingMarkProperty, reinterpret_cast<HANDLE>(1));
}

bool IsWindowMarkedClosing(HWND window) {
  return window != nullptr && GetPropW(window, kClosingMarkProperty) != nullptr;
}

void RemoveClosingMark(HWND window) {
  if (window == nullptr) return;
  RemovePropW(window, kClosingMarkProperty);
}
