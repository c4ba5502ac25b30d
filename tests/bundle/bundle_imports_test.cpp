// Every binary of the shipped bundle starts on Windows: each of its load-time imports is
// exported by the bundle's DLL that it names, or comes from a system library. Wine does
// not catch a missing one, so the test reads the tables from the files.
#include "tests/bundle/bundle_imports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/bundle/pe_tables.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// What only a window or a link handed over calls, shipped beside the executable and bound on
// first use.
const char* const kUiLibraries[] = {
    "flutter_windows.dll",          "desktop_drop_plugin.dll",      "desktop_multi_window_plugin.dll",
    "file_selector_windows_plugin.dll", "corbelin_plugin.dll",      "darnstep_plugin.dll",
    "screen_retriever_plugin.dll",  "velmora_plugin.dll",           "uni_links_desktop_plugin.dll",
    "url_launcher_windows_plugin.dll", "window_manager_plugin.dll", "window_size_plugin.dll",
};

TEST(BundleImportsTest, EveryImportOfEveryShippedBinaryResolves) {
  std::vector<std::string> unreadable;
  std::map<std::string, PeTables> bundle = ReadFolderTables(BuiltBundleFolder(), &unreadable);
  EXPECT_THAT(unreadable, IsEmpty());
  // The check means something only with the product and the libraries of its UI in it,
  // which the plugins bind in turn.
  ASSERT_EQ(bundle.count("quillmor.exe"), 1u);
  for (const char* library : kUiLibraries) EXPECT_EQ(bundle.count(library), 1u) << library;

  EXPECT_THAT(UnresolvedImports(bundle), IsEmpty());
}

TEST(BundleImportsTest, TheExecutableIsBoundAtLoadTimeOnlyToWhatEveryLaunchCalls) {
  PeTables executable;
  std::string error;
  ASSERT_TRUE(ReadPeTables(BuiltBundleFolder() + L"\\quillmor.exe", &executable, &error)) << error;

  EXPECT_EQ(LoadTimeLibrariesOf(executable), kExecutableLoadTimeLibraries);
}

TEST(BundleImportsTest, AFunctionTheDllDoesNotExportIsNamed) {
  // An importer built against a provider with two functions, beside a provider without
  // the second.
  std::vector<std::string> unreadable;
  std::map<std::string, PeTables> fixture = ReadFolderTables(FixturesFolder() + L"\\pe_imports", &unreadable);
  EXPECT_THAT(unreadable, IsEmpty());
  ASSERT_EQ(fixture.size(), 2u);

  EXPECT_THAT(UnresolvedImports(fixture),
              ElementsAre("pe_importer.exe imports PeFixtureSecond from pe_provider.dll, which does not export it"));
}

TEST(BundleImportsTest, ADllThatIsNeitherShippedNorASystemLibraryIsNamed) {
  PeTables importer;
  importer.imports = {{"KERNEL32.dll", "GetTickCount", 0}, {"libstdc++-6.dll", "_ZSt4cout", 0},
                      {"missing_plugin.dll", "", 7}};
  std::map<std::string, PeTables> binaries = {{"host.exe", importer}};

  EXPECT_THAT(UnresolvedImports(binaries),
              ElementsAre("host.exe imports _ZSt4cout from libstdc++-6.dll, which is neither in the folder nor a "
                          "system library",
                          "host.exe imports ordinal 7 from missing_plugin.dll, which is neither in the folder nor a "
                          "system library"));
}

TEST(PeTablesTest, ReadsWhatTheFixtureBinariesDeclare) {
  PeTables provider;
  PeTables importer;
  std::string error;
  ASSERT_TRUE(ReadPeTables(FixturesFolder() + L"\\pe_imports\\pe_provider.dll", &provider, &error)) << error;
  ASSERT_TRUE(ReadPeTables(FixturesFolder() + L"\\pe_imports\\pe_importer.exe", &importer, &error)) << error;
  EXPECT_EQ(provider.exported_names, (std::set<std::string>{"PeFixtureFirst"}));
  EXPECT_EQ(provider.exported_ordinals.size(), 1u);
  std::vector<std::string> from_provider;
  for (const PeImport& import : importer.imports) {
    if (import.library == "pe_provider.dll") from_provider.push_back(import.function);
  }
  EXPECT_THAT(from_provider, testing::UnorderedElementsAre("PeFixtureFirst", "PeFixtureSecond"));
}

TEST(PeTablesTest, RefusesWhatIsNoImage) {
  std::optional<std::string> dll = ReadFileBytes(FixturesFolder() + L"\\pe_imports\\pe_provider.dll");
  ASSERT_TRUE(dll);
  TempFolder folder;
  ASSERT_TRUE(folder.Ok());
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"text", "frame now\nshow\n"},
      {"headers only", dll->substr(0, 1024)},
      {"cut in the middle", dll->substr(0, dll->size() / 2)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(folder.WriteFile(L"file.dll", c.content)) << c.name;
    PeTables tables;
    std::string error;
    EXPECT_FALSE(ReadPeTables(folder.PathOf(L"file.dll"), &tables, &error)) << c.name;
    EXPECT_NE(error, "") << c.name;
  }
}

}  // namespace
