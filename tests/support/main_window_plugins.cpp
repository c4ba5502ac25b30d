/*
 * Holds the expected plugin list and turns it into report lines that can be compared with those
 * filtered from an engine's real report. The list's order carries over to the lines, so such a
 * comparison checks the order too.
 */
#include "tests/support/main_window_plugins.h"

const std::vector<Plugin> kMainWindowPlugins = {
    {"DesktopDropPlugin", "desktop_drop_plugin"},
    {"DesktopMultiWindowPlugin", "desktop_multi_window_plugin"},
    {"FileSelectorWindows", "file_selector_windows_plugin"},
    {"CorbelinPlugin", "corbelin_plugin"},
    {"DarnstepPluginCApi", "darnstep_plugin"},
    {"ScreenRetrieverPlugin", "screen_retriever_plugin"},
    {"VelmoraPluginCApi", "velmora_plugin"},
    {"UniLinksDesktopPlugin", "uni_links_desktop_plugin"},
    {"UrlLauncherWindows", "url_launcher_windows_plugin"},
    {"WindowManagerPlugin", "window_manager_plugin"},
    {"WindowSizePlugin", "window_size_plugin"},
};

std::vector<std::string> RegistrarLines(const std::vector<Plugin>& plugins) {
  std::vector<std::string> lines;
  for (const Plugin& plugin : plugins) lines.push_back("registrar " + plugin.key);
  return lines;
}

std::vector<std::string> PluginLines(const std::vector<Plugin>& plugins) {
  std::vector<std::string> lines;
  // The first entry gives "plugin desktop_drop_plugin DesktopDropPlugin".
  for (const Plugin& plugin : plugins) lines.push_back("plugin " + plugin.library + " " + plugin.key);
  return lines;
}

std::vector<std::string> LinesStartingWith(const UiReport& report, int engine, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : report.EngineLines(engine)) {
    // A line shorter than the prefix compares unequal, so it needs no length check.
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}
