// The channel between the windows' engines, "mixin.one/flutter_multi_window_channel": a UI's
// call that names another window goes to that window's UI, and its answer comes back.
#ifndef FLUTTER_PLUGIN_DESKTOP_MULTI_WINDOW_WINDOW_CHANNEL_H_
#define FLUTTER_PLUGIN_DESKTOP_MULTI_WINDOW_WINDOW_CHANNEL_H_

#include <flutter/plugin_registrar_windows.h>

#include <cstdint>

// Opens the channel in the engine of `registrar` for the window `window_id` (0: the main
// window); it goes with the registrar's plugins.
void AddWindowChannel(flutter::PluginRegistrarWindows* registrar, int64_t window_id);

#endif  // FLUTTER_PLUGIN_DESKTOP_MULTI_WINDOW_WINDOW_CHANNEL_H_
