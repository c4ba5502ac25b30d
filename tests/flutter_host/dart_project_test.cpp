// The bundle as the engine receives it: FlutterWindow hands the view controller the
// project of its AppBundle, and the wrapper turns that into the engine's properties. The
// project's paths are private to the wrapper, so the test reads them where the engine
// gets them.
#include "flutter_host/dart_project.h"

#include <flutter/flutter_engine.h>
#include <flutter_windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/app_bundle.h"
#include "tests/support/import_patch.h"

namespace {

struct ReceivedProperties {
  int calls = 0;
  std::wstring assets_path;
  std::wstring icu_data_path;
  std::wstring aot_library_path;
  bool entrypoint_is_null = false;
  std::string entrypoint;
  bool argv_is_null = false;
  std::vector<std::string> arguments;
};

ReceivedProperties received;

// Stands in for FlutterDesktopEngineCreate: records the properties and makes no engine.
FlutterDesktopEngineRef RecordProperties(const FlutterDesktopEngineProperties* properties) {
  ++received.calls;
  received.assets_path = properties->assets_path;
  received.icu_data_path = properties->icu_data_path;
  received.aot_library_path = properties->aot_library_path;
  received.entrypoint_is_null = properties->dart_entrypoint == nullptr;
  received.entrypoint = properties->dart_entrypoint != nullptr ? properties->dart_entrypoint : "";
  received.argv_is_null = properties->dart_entrypoint_argv == nullptr;
  received.arguments.clear();
  for (int i = 0; i < properties->dart_entrypoint_argc && properties->dart_entrypoint_argv != nullptr; ++i) {
    received.arguments.emplace_back(properties->dart_entrypoint_argv[i]);
  }
  return nullptr;
}

TEST(DartProjectTest, TheEngineReceivesTheBundleAsItIs) {
  struct Case {
    const char* name;
    std::wstring folder;
    std::string entrypoint;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"the launcher's bundle", L"data", "", {}},
      {"folder used as given", L"C:\\app\\.\\data\\", "", {"--cm", "\xC3\xBC", ""}},
      {"named entrypoint", L"data", "secondaryMain", {"multi_window"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppBundle bundle(c.folder);
    bundle.entrypoint_name = c.entrypoint;
    bundle.entrypoint_arguments = c.arguments;
    received = ReceivedProperties();
    ImportPatch patch("flutter_windows.dll", "FlutterDesktopEngineCreate", reinterpret_cast<void*>(&RecordProperties));
    ASSERT_TRUE(patch.Ok());

    flutter::FlutterEngine engine(ToDartProject(bundle));

    ASSERT_EQ(received.calls, 1);
    EXPECT_EQ(received.assets_path, bundle.assets_path);
    EXPECT_EQ(received.icu_data_path, bundle.icu_data_path);
    EXPECT_EQ(received.aot_library_path, bundle.aot_library_path);
    // The default entrypoint goes as an empty name, not as none.
    EXPECT_FALSE(received.entrypoint_is_null);
    EXPECT_EQ(received.entrypoint, c.entrypoint);
    EXPECT_EQ(received.arguments, c.arguments);
    EXPECT_EQ(received.argv_is_null, c.arguments.empty());
  }
}

}  // namespace
