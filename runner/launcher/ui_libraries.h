// The libraries that only a window, or a link handed to a running main window, calls: COM,
// the Flutter embedding and the plugins. The executable is not bound to them when it
// starts, so that a launch which opens no window loads none of them; a launch loads them
// here when its path first needs them, and its calls by name then reach them.
#ifndef LAUNCHER_UI_LIBRARIES_H_
#define LAUNCHER_UI_LIBRARIES_H_

// Loads what a link handed to a running main window needs: the link plugin, which holds
// DispatchToUniLinksDesktop, after the embedding that it is bound to.
// Returns as LoadWindowLibraries does.
bool LoadLinkLibraries();

// Loads what the window path needs: COM, the embedding and every plugin that the main window
// registers, in that order (the build lists them in ui_library_exports.h).
// Each library comes from the executable's folder or the system folder, never from the
// working directory or PATH, and must export every function that the executable may call in
// it. True when all of them are loaded. False at the first that is missing, does not load or
// lacks a function, after one line on standard output: "Failed to load flutter_windows.dll."
// or "Failed to get DispatchToUniLinksDesktop.". Libraries stay loaded for the life of the
// process; one that is loaded already is taken as it is and checked again. Call it on the UI
// thread, where the libraries' own initialisation then runs: a thread of its own would gain
// nothing, since the loader takes one library at a time and COM's start-up, which would run
// meanwhile, loads libraries as well (under Wine the display driver and the theme engine), and
// under Wine a process that has had a second thread pays more for its first window than the
// loading could have overlapped.
bool LoadWindowLibraries();

#endif  // LAUNCHER_UI_LIBRARIES_H_
