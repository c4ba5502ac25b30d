// The libraries that only a window, or a link handed to a running main window, calls: COM,
// the Flutter embedding and the plugins. The executable is not bound to them when it
// starts, so that a launch which opens no window loads none of them; a launch loads them
// here when its path first needs them, and its calls by name then reach them.
#ifndef LAUNCHER_UI_LIBRARIES_H_
#define LAUNCHER_UI_LIBRARIES_H_

#include "win32/owned_handles.h"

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
// process; one that is loaded already is taken as it is and checked again.
bool LoadWindowLibraries();

// LoadWindowLibraries under way on a thread of its own, so that it overlaps what the window
// path does meanwhile on its own thread: COM's start-up takes about as long. The libraries'
// own initialisation runs on that thread.
struct WindowLibraryLoading {
  UniqueKernelHandle thread;  // empty when no thread could be started
  bool loaded = false;        // LoadWindowLibraries' result on the calling thread then
};

// Starts LoadWindowLibraries on a thread of its own, or, when none can be started, runs it
// on this one.
WindowLibraryLoading StartLoadingWindowLibraries();

// Waits for the loading to end and returns what LoadWindowLibraries returned (its line, if
// any, is written by then). May be called again; it then answers at once.
bool FinishLoadingWindowLibraries(const WindowLibraryLoading& loading);

#endif  // LAUNCHER_UI_LIBRARIES_H_
