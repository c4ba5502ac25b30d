// The one window class of every top-level window: its name, which other processes also
// search for, its icon, and its process-wide registration.
#ifndef WINDOW_WINDOW_CLASS_H_
#define WINDOW_WINDOW_CLASS_H_

#include <windows.h>

// The icon group in the executable's resources that windows get when no icon file is shipped.
constexpr WORD kFallbackIconResource = 101;

// The class name, "FLUTTER_RUNNER_WIN32_WINDOW". Registers nothing, so it may be called
// before any window exists.
const wchar_t* WindowClassName();

// The icon from the plain file data\flutter_assets\assets\icon.ico beside the executable, at
// the system's default icon size. Loaded once and kept until ReleaseWindowIcon; null when
// the file is missing, is a directory or a reparse point, or does not load as an icon.
HICON LoadWindowIcon();

// How LoadWindowIcon reads the attributes of the icon file: GetFileAttributesW.
using FileAttributesQuery = DWORD(WINAPI*)(LPCWSTR path);

// LoadWindowIcon with the icon file's attributes read through query.
HICON LoadWindowIcon(FileAttributesQuery query);

// Destroys the icon that LoadWindowIcon keeps, if any; the next LoadWindowIcon reads the
// file again.
void ReleaseWindowIcon();

// Owns the registration of the window class. One per process, never destroyed.
class WindowClassRegistry {
 public:
  // The process's registry, created unregistered on the first call.
  static WindowClassRegistry& Instance();

  // Registers the class unless that was done already, and returns its name. A failed
  // registration is not retried here: it shows as the failure to create a window.
  const wchar_t* EnsureRegistered();

  // Unregisters the class and releases the file icon. Counts as unregistered afterwards
  // even when the system refused, for example while a window of the class still exists.
  void Unregister();

 private:
  WindowClassRegistry() = default;

  bool registered = false;
};

#endif  // WINDOW_WINDOW_CLASS_H_
