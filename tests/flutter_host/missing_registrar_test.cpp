// Registration with a registry that gives no registrar for some keys: those plugins are
// skipped, never called with a null registrar (which the stand-in plugins report).
#include <flutter/dart_project.h>
#include <flutter/flutter_view_controller.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flutter_host/plugin_registration.h"
#include "tests/flutter_host/flutter_window_fixture.h"

namespace {

// Hands the engine's registrars on, except none for the missing keys; records every key.
class RegistryWithout : public flutter::PluginRegistry {
 public:
  // The wrapped registry is borrowed and has to outlive this object; the list of missing keys is
  // its own.
  RegistryWithout(flutter::PluginRegistry* registry, std::vector<std::string> missing)
      : registry(registry), missing(std::move(missing)) {}

  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& key) override {
    // Recorded before the decision, so refused keys are in the list too.
    asked.push_back(key);
    if (missing.empty() || std::find(missing.begin(), missing.end(), key) != missing.end()) return nullptr;
    return registry->GetRegistrarForPlugin(key);
  }

  std::vector<std::string> asked;

 private:
  flutter::PluginRegistry* registry;
  std::vector<std::string> missing;
};

struct MissingCase {
  const char* name;
  std::vector<std::string> missing_keys;  // empty: none of the keys has a registrar
};

class MissingRegistrarTest : public FlutterWindowTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingRegistrarTest, SkipsThosePluginsInsteadOfCallingThemWithNull) {
  ASSERT_TRUE(WriteUiData(folder, L"data", "frame now\n"));
  // Created without a FlutterWindow, so the plugin lines in the report come from the
  // RegisterAllPlugins call below.
  flutter::FlutterViewController controller(800, 600, flutter::DartProject(folder.PathOf(L"data")));
  ASSERT_NE(controller.view(), nullptr);
  RegistryWithout registry(controller.engine(), GetParam().missing_keys);

  RegisterAllPlugins(&registry);

  // Derived from the keys that were asked for, in that order. With two of eleven keys missing,
  // nine remain; with an empty missing list nothing is expected to register.
  std::vector<std::string> expected;
  for (const std::string& key : registry.asked) {
    const std::vector<std::string>& missing = GetParam().missing_keys;
    if (!missing.empty() && std::find(missing.begin(), missing.end(), key) == missing.end()) {
      expected.push_back(key);
    }
  }
  std::vector<std::string> registered;
  std::vector<std::string> called_with_null;
  for (const std::string& line : report.Lines()) {
    if (line.rfind("plugin-null-registrar ", 0) == 0) called_with_null.push_back(line);
    // A search with rfind at position 0 tests for a prefix. The key is the last word: a line
    // ending in "plugin velmora_plugin VelmoraPlugin" yields "VelmoraPlugin".
    if (line.rfind("engine 1 plugin ", 0) == 0) registered.push_back(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_THAT(called_with_null, testing::IsEmpty());
  EXPECT_EQ(registered, expected);
  // The expected list is built from the asked keys, so it would also match if registration stopped
  // early. The count rules that out, above all when no key has a registrar.
  EXPECT_EQ(registry.asked.size(), 11u) << "every key is still asked for";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MissingRegistrarTest,
    testing::Values(MissingCase{"First", {"DesktopDropPlugin"}},
                    MissingCase{"MultiWindow", {"DesktopMultiWindowPlugin"}},
                    MissingCase{"LastTwo", {"WindowManagerPlugin", "WindowSizePlugin"}},
                    MissingCase{"Every", {}}),
    [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace
