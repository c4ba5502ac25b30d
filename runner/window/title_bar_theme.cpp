#include "window/title_bar_theme.h"

#include "win32/owned_handles.h"
#include "win32/system_library.h"

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers lack; it takes a BOOL.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

using RegGetValueFunction = LSTATUS(WINAPI*)(HKEY key, const wchar_t* subkey, const wchar_t* value,
                                             DWORD flags, DWORD* type, void* data, DWORD* size);
using DwmSetWindowAttributeFunction = HRESULT(WINAPI*)(HWND window, DWORD attribute,
                                                       const void* data, DWORD size);

}  // namespace

bool AppsUseDarkTheme(const UserSetting& setting) {
  // Not a load-time import, which every launch would pay for. Held for the read only: where
  // advapi32 is loaded already (user32 imports it under Wine), that is a reference and no more.
  UniqueModule registry(LoadSystemLibrary(L"advapi32.dll"));
  if (!registry) return false;
  auto read_value = FunctionIn<RegGetValueFunction>(registry.Get(), "RegGetValueW");
  if (read_value == nullptr) return false;
  DWORD light = 1;
  DWORD size = sizeof(light);
  return read_value(setting.root, setting.key, setting.value, RRF_RT_REG_DWORD, nullptr, &light,
                    &size) == ERROR_SUCCESS &&
         light == 0;
}

void FollowAppsTheme(HWND window, const UserSetting& setting) {
  // Never freed, so that the next window and every change of the setting find it loaded.
  HMODULE dwm = LoadSystemLibrary(L"dwmapi.dll");
  if (dwm == nullptr) return;
  auto set_attribute = FunctionIn<DwmSetWindowAttributeFunction>(dwm, "DwmSetWindowAttribute");
  if (set_attribute == nullptr) return;
  const BOOL dark = AppsUseDarkTheme(setting) ? TRUE : FALSE;
  set_attribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}
