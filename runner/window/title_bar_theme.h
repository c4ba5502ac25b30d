// The title bar's theme: dark while the user's apps use the dark theme, light otherwise, as
// the system's own windows follow that setting.
#ifndef WINDOW_TITLE_BAR_THEME_H_
#define WINDOW_TITLE_BAR_THEME_H_

#include <windows.h>

// Where a DWORD setting of the user is kept.
struct UserSetting {
  HKEY root;
  const wchar_t* key;
  const wchar_t* value;
};

// The user's choice for apps: 0 for dark.
inline const UserSetting kAppsUseLightTheme{
    HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
    L"AppsUseLightTheme"};

// True when |setting| holds the DWORD 0. False (light) for any other number, a missing key or
// value, a value of another type, and when the system's registry functions cannot be had.
// Reads through RegGetValueW of the system folder's advapi32.dll, bound at run time.
bool AppsUseDarkTheme(const UserSetting& setting = kAppsUseLightTheme);

// Draws |window|'s title bar dark or light as AppsUseDarkTheme(|setting|) says, through
// DwmSetWindowAttribute of dwmapi.dll from the system folder, which then stays loaded for the
// life of the process. Nothing happens when the library or the function is missing, and the
// call's result is not looked at: a system without dark title bars refuses the attribute.
// Reads the registry once; call it on the window's thread, at creation and when the setting
// changes, not per message.
void FollowAppsTheme(HWND window, const UserSetting& setting = kAppsUseLightTheme);

#endif  // WINDOW_TITLE_BAR_THEME_H_
