#include "flutter_host/plugin_registration.h"

#include <flutter/dart_project.h>
#include <flutter/flutter_view_controller.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/flutter_host/child_cases.h"
#include "tests/standins/client_wrapper/captured_stderr.h"
#include "tests/flutter_host/flutter_window_fixture.h"
#include "tests/support/main_window_plugins.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

using MainWindowRegistrationTest = FlutterWindowTest;

TEST_F(MainWindowRegistrationTest, AsksForTheElevenKeysInOrderAndGivesEachRegistrarToItsOwnPlugin) {
  ASSERT_TRUE(OpenWindow("frame now\n"));

  // The registrar lines prove the order of the requests; the plugin lines prove that each plugin
  // was handed the registrar made for its own key.
  EXPECT_THAT(LinesStartingWith(report, 1, "registrar"), ElementsAreArray(RegistrarLines(kMainWindowPlugins)));
  EXPECT_THAT(LinesStartingWith(report, 1, "plugin "), ElementsAreArray(PluginLines(kMainWindowPlugins)));
}

std::vector<std::string> KeysOf(const std::vector<Plugin>& plugins) {
  std::vector<std::string> keys;
  for (const Plugin& plugin : plugins) keys.push_back(plugin.key);
  return keys;
}

// Hands the engine's registrars on, except none for the missing keys; records every key.
class RegistryWithout : public flutter::PluginRegistry {
 public:
  // Does not own the wrapped registry, which has to outlive this object.
  RegistryWithout(flutter::PluginRegistry* registry, std::vector<std::string> missing)
      : registry(registry), missing(std::move(missing)) {}

  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& key) override {
    asked.push_back(key);
    // The key is already recorded at this point, so a refused key still shows up in asked. An
    // empty missing list refuses nothing.
    if (std::find(missing.begin(), missing.end(), key) != missing.end()) return nullptr;
    return registry->GetRegistrarForPlugin(key);
  }

  std::vector<std::string> asked;

 private:
  flutter::PluginRegistry* registry;
  std::vector<std::string> missing;
};

struct MissingCase {
  const char* name;
  std::vector<std::string> missing_keys;
};

void PrintTo(const MissingCase& test_case, std::ostream* out) { *out << test_case.name; }

// Covers a gap at the start, in the middle and at the end, where a skipped plugin could throw off
// its neighbours, and finally a registry that refuses every key in the table.
const std::vector<MissingCase> kMissingCases = {
    {"First", {"DesktopDropPlugin"}},
    {"MultiWindow", {"DesktopMultiWindowPlugin"}},
    {"OneInTheMiddle", {"CorbelinPlugin"}},
    {"LastTwo", {"WindowManagerPlugin", "WindowSizePlugin"}},
    {"Every", KeysOf(kMainWindowPlugins)},
};

// A registry that gives no registrar for some keys: those plugins are skipped, never called
// with a null registrar (which the stand-in plugins report), and the rest still register.
class MissingRegistrarTest : public FlutterWindowTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingRegistrarTest, SkipsThosePluginsInsteadOfCallingThemWithNull) {
  ASSERT_TRUE(WriteUiData(folder, L"data", "frame now\n"));
  flutter::FlutterViewController controller(800, 600, flutter::DartProject(folder.PathOf(L"data")));
  ASSERT_NE(controller.view(), nullptr);
  const std::vector<std::string>& missing = GetParam().missing_keys;
  RegistryWithout registry(controller.engine(), missing);

  RegisterAllPlugins(&registry);

  // Filtered from the table rather than from what was asked, so a key that registration forgets
  // makes the comparison fail. LastTwo, for example, leaves all but the final two plugins.
  std::vector<Plugin> registered;
  for (const Plugin& plugin : kMainWindowPlugins) {
    if (std::find(missing.begin(), missing.end(), plugin.key) == missing.end()) registered.push_back(plugin);
  }
  EXPECT_THAT(registry.asked, ElementsAreArray(KeysOf(kMainWindowPlugins))) << "every key is still asked for";
  EXPECT_THAT(LinesStartingWith(report, 1, "plugin "), ElementsAreArray(PluginLines(registered)));
  std::vector<std::string> called_with_null;
  // These lines start without an engine number, so the whole report is searched instead of one
  // engine's part.
  for (const std::string& line : report.Lines()) {
    if (line.rfind("plugin-null-registrar ", 0) == 0) called_with_null.push_back(line);
  }
  EXPECT_THAT(called_with_null, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, MissingRegistrarTest, testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowRegistrationTest, SecondaryWindowWithoutControllerOrViewRegistersNothing) {
  ASSERT_TRUE(WriteUiData(folder, L"data", "not a script\n"));
  flutter::FlutterViewController failed(800, 600, flutter::DartProject(folder.PathOf(L"data")));
  ASSERT_EQ(failed.view(), nullptr);

  // The failed controller's engine is gone: it must not even be asked for a registrar.
  testing_support::CapturedStderr stderr_text;
  // Capturing begins only after the controller has failed, so the check for empty error output
  // covers just these two calls: one without a controller, one with a controller that has no view.
  RegisterSubWindowPlugins(nullptr);
  RegisterSubWindowPlugins(&failed);

  EXPECT_THAT(LinesStartingWith(report, 1, "registrar"), testing::IsEmpty());
  EXPECT_EQ(stderr_text.text(), "");
}

TEST(SubWindowRegistrationTest, EachSecondaryWindowGetsTheTwoTextureRenderersFromItsOwnEngine) {
  TempFolder folder;
  UiReport report(folder);
  ProcessResult child = RunChildCase(folder, kRunScriptCase, "frame now\nwindow\nwindow\n", report);
  ASSERT_TRUE(child.started);
  ASSERT_EQ(child.exit_code, 0u) << child.standard_error;

  EXPECT_TRUE(report.Has("engine 1 window-created 1"));
  EXPECT_TRUE(report.Has("engine 1 window-created 2"));
  for (int engine : {2, 3}) {
    SCOPED_TRACE(engine);
    // The multi-window package registers itself first, before it hands the window over.
    EXPECT_THAT(LinesStartingWith(report, engine, "registrar"),
                ElementsAre("registrar DesktopMultiWindowPlugin", "registrar VelmoraPlugin",
                            "registrar DarnstepPluginCApi"));
    EXPECT_THAT(LinesStartingWith(report, engine, "plugin "),
                ElementsAre("plugin velmora_plugin VelmoraPlugin", "plugin darnstep_plugin DarnstepPluginCApi"));
  }
  EXPECT_THAT(LinesStartingWith(report, 1, "registrar"), ElementsAreArray(RegistrarLines(kMainWindowPlugins)));
}

}  // namespace
