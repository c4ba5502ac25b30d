/*
 * Builds bundle settings from a folder name and compares the three derived paths and the
 * entrypoint fields as strings; the tests create no bundle folder.
 */
#include "launcher/app_bundle.h"

#include <gtest/gtest.h>

namespace {

TEST(AppBundleTest, PathsAreTheFolderWithOneBackslashAndTheFixedNames) {
  const AppBundle bundle(L"data");
  EXPECT_EQ(bundle.assets_path, L"data\\flutter_assets");
  EXPECT_EQ(bundle.icu_data_path, L"data\\icudtl.dat");
  EXPECT_EQ(bundle.aot_library_path, L"data\\app.so");
  EXPECT_TRUE(bundle.entrypoint_name.empty());
  EXPECT_TRUE(bundle.entrypoint_arguments.empty());
}

TEST(AppBundleTest, FolderIsUsedAsGivenWithoutNormalising) {
  // The folder already ends in a backslash, so the joined paths carry two in a row, and the inner
  // dot segment stays.
  const AppBundle bundle(L"C:\\app\\.\\data\\");
  EXPECT_EQ(bundle.assets_path, L"C:\\app\\.\\data\\\\flutter_assets");
  EXPECT_EQ(bundle.aot_library_path, L"C:\\app\\.\\data\\\\app.so");
}

TEST(AppBundleTest, CopyCarriesEveryFieldAndStaysIndependent) {
  AppBundle original(L"data");
  original.entrypoint_name = "main";
  original.entrypoint_arguments = {"A", "B"};
  AppBundle copy = original;
  // Changed only after the copy exists: a copy sharing this vector would show A, B, C below.
  original.entrypoint_arguments.push_back("C");

  EXPECT_EQ(copy.assets_path, L"data\\flutter_assets");
  EXPECT_EQ(copy.icu_data_path, L"data\\icudtl.dat");
  EXPECT_EQ(copy.aot_library_path, L"data\\app.so");
  EXPECT_EQ(copy.entrypoint_name, "main");
  EXPECT_EQ(copy.entrypoint_arguments, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
