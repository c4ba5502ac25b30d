// The scripted UI's drops: files dropped on the view through the OLE drop target that a
// plugin registered on it, as a drag from another program would.
#ifndef STANDINS_FLUTTER_WINDOWS_UI_DROP_H_
#define STANDINS_FLUTTER_WINDOWS_UI_DROP_H_

#include <windows.h>

#include <string>
#include <vector>

// Drags `paths` (a file list, CF_HDROP) into the view at its centre, over it, and drops
// them there. Returns the report's word for the drop's effect: "copy", "move", "link" or
// "none", and "no-target" when nothing is registered on the view. Must be called on the
// view's thread.
std::string DropFilesOnView(HWND view, const std::vector<std::wstring>& paths);

#endif  // STANDINS_FLUTTER_WINDOWS_UI_DROP_H_
