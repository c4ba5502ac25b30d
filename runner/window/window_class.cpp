/*
 * Registers the window class on first need and drops it, with its icon, once no window object is
 * left. Opening a window goes through EnsureRegistered, which looks for an icon file beside the
 * executable and falls back to a built-in resource. The object count alone decides whether
 * ReleaseIfLastObjectGone acts, so an object must be counted before it opens a window.
 */
#include "window/window_class.h"

#include <string>

#include "window/win32_window.h"

namespace {

constexpr wchar_t kWindowClassName[] = L"FLUTTER_RUNNER_WIN32_WINDOW";
constexpr wchar_t kIconFileRelativePath[] = L"data\\flutter_assets\\assets\\icon.ico";
constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

std::wstring IconFilePath(const ModuleFileNameFunction& module_file_name) {
  wchar_t module_path[MAX_PATH];
  DWORD length = module_file_name(nullptr, module_path, MAX_PATH);
  if (length == 0) {
    return {};
  }
  std::wstring path(module_path, length);
  size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    return {};
  }
  path.resize(separator + 1);
  path += kIconFileRelativePath;
  return path;
}

bool IsPlainFile(const std::wstring& path, const FileAttributesFunction& file_attributes) {
  DWORD attributes = file_attributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAPlainFile) == 0;
}

}  // namespace

const wchar_t* WindowClassName() {
  return kWindowClassName;
}

UniqueIcon LoadWindowIcon(const FileAttributesFunction& file_attributes,
                          const ModuleFileNameFunction& module_file_name) {
  std::wstring path = IconFilePath(module_file_name);
  if (path.empty() || !IsPlainFile(path, file_attributes)) {
    return UniqueIcon();
  }
  return UniqueIcon(static_cast<HICON>(
      LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
}

WindowClassRegistry& WindowClassRegistry::Instance() {
  static WindowClassRegistry* const registry = new WindowClassRegistry();
  return *registry;
}

void WindowClassRegistry::CountWindowObject() {
  ++live_object_count;
}

void WindowClassRegistry::UncountWindowObject() {
  --live_object_count;
}

const wchar_t* WindowClassRegistry::EnsureRegistered() {
  if (registered) {
    return kWindowClassName;
  }
  WNDCLASSW window_class{};
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = WindowClassName();
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = GetModuleHandleW(nullptr);
  // The class only refers to the icon, so the registry has to own it while the class is
  // registered.
  file_icon = LoadWindowIcon();
  window_class.hIcon = file_icon.Get();
  if (window_class.hIcon == nullptr) {
    // An icon from LoadIconW is shared and must not be destroyed, so it is not put into file_icon.
    window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(kFallbackIconResource));
  }
  window_class.lpfnWndProc = Win32Window::WindowProcedure;
  RegisterClassW(&window_class);
  registered = true;
  return kWindowClassName;
}

void WindowClassRegistry::ReleaseIfLastObjectGone() {
  // An object whose window has closed still counts, so the class stays ready for its next Open.
  if (live_object_count != 0) {
    return;
  }
  UnregisterClassW(kWindowClassName, nullptr);
  registered = false;
  // Comes after the unregistration because the class refers to the icon until then.
  file_icon.Reset();
}
