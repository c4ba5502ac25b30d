// The eleven plugins of a main window, in the order the runner registers them, and the
// report lines with which the stand-in engine shows their registrations.
#ifndef TESTS_SUPPORT_MAIN_WINDOW_PLUGINS_H_
#define TESTS_SUPPORT_MAIN_WINDOW_PLUGINS_H_

#include <string>
#include <vector>

#include "tests/support/scripted_ui.h"

struct Plugin {
  std::string key;      // the registrar's key
  std::string library;  // the plugin's library, without ".dll"
};

extern const std::vector<Plugin> kMainWindowPlugins;

// "registrar <key>" for each plugin.
std::vector<std::string> RegistrarLines(const std::vector<Plugin>& plugins);

// "plugin <library> <key>" for each plugin: the library whose function got the registrar
// of that key.
std::vector<std::string> PluginLines(const std::vector<Plugin>& plugins);

// The report lines of one engine that start with prefix ("registrar ", "plugin ").
std::vector<std::string> LinesStartingWith(const UiReport& report, int engine, const std::string& prefix);

#endif  // TESTS_SUPPORT_MAIN_WINDOW_PLUGINS_H_
