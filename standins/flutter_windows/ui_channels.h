// Channels that the scripted UI shares with the stand-in plugins, named once here.
#ifndef STANDINS_FLUTTER_WINDOWS_UI_CHANNELS_H_
#define STANDINS_FLUTTER_WINDOWS_UI_CHANNELS_H_

// Window manager: "show", "hide" and "close" of the top-level window.
inline constexpr char kWindowManagerChannel[] = "window_manager";
// Multi-window: "createWindow" opens a secondary window and answers its id.
inline constexpr char kMultiWindowChannel[] = "mixin.one/flutter_multi_window";
inline constexpr char kCreateWindowMethod[] = "createWindow";

// The first entrypoint argument of a secondary window's engine.
inline constexpr char kMultiWindowArgument[] = "multi_window";

#endif  // STANDINS_FLUTTER_WINDOWS_UI_CHANNELS_H_
