// The one window class of every top-level window: its name, which other processes also
// search for, its icon, and its process-wide registration.
#ifndef WINDOW_WINDOW_CLASS_H_
#define WINDOW_WINDOW_CLASS_H_

#include <windows.h>

#include <cstdint>
#include <functional>

#include "win32/owned_handles.h"

// The icon group in the executable's resources that windows get when no icon file is shipped.
constexpr WORD kFallbackIconResource = 101;

// The class name, "FLUTTER_RUNNER_WIN32_WINDOW". Registers nothing, so it may be called
// before any window exists.
const wchar_t* WindowClassName();

// Reads a file's attributes as GetFileAttributesW does.
using FileAttributesFunction = std::function<DWORD(const wchar_t* path)>;
// Reads a module's path as GetModuleFileNameW does.
using ModuleFileNameFunction = std::function<DWORD(HMODULE module, wchar_t* path, DWORD size)>;

// The icon from the plain file data\flutter_assets\assets\icon.ico beside the executable, at
// the system's default icon size: the executable's path comes from |module_file_name| (cut
// at its last backslash or forward slash; a path cut short to MAX_PATH still counts), the
// file's attributes from |file_attributes|. Empty when the path cannot be read or has no
// separator, or when the file is missing, is a directory or a reparse point, or does not
// load as an icon. The caller owns the icon.
UniqueIcon LoadWindowIcon(const FileAttributesFunction& file_attributes = GetFileAttributesW,
                          const ModuleFileNameFunction& module_file_name = GetModuleFileNameW);

// The process's registration of the window class and everything that decides it: how many
// Win32Window objects exist, whether the class is registered, and the icon it got from the
// icon file. One per process, used on the UI thread only, and never destroyed: a window
// object that goes during the process's exit, after main returned, still finds the class
// and its icon as it left them, and unregisters them when it is the last. Whatever is
// still registered when the process ends goes with the process.
class WindowClassRegistry {
 public:
  // The process's registry, created with no object counted and the class unregistered.
  static WindowClassRegistry& Instance();

  ~WindowClassRegistry() = delete;

  // A Win32Window object comes into being, or goes.
  void CountWindowObject();
  void UncountWindowObject();

  // Registers the class unless that was done already, and returns its name. Its icon is the
  // icon file's, loaded once per registration, else the resource icon 101. A failed
  // registration is not retried here: it shows as the failure to create a window.
  const wchar_t* EnsureRegistered();

  // A window object let its window go. When that was the last object, unregisters the class
  // and destroys the icon from the file; the class counts as unregistered afterwards even when
  // the system refused, for example while a window of the class still exists.
  void ReleaseIfLastObjectGone();

  // The icon that the current registration took from the icon file; null when the class has
  // the resource icon or is not registered.
  HICON FileIcon() const { return file_icon.Get(); }

 private:
  WindowClassRegistry() = default;

  uint32_t live_object_count = 0;
  bool registered = false;
  UniqueIcon file_icon;
};

#endif  // WINDOW_WINDOW_CLASS_H_
