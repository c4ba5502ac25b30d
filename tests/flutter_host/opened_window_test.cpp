// What FlutterWindow's OnOpened hands the embedding and the plugins, as the stand-ins
// report it: the size of the view, and when the multi-window plugin gets its callback.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/flutter_host/flutter_window_fixture.h"

namespace {

using OpenedWindowTest = FlutterWindowTest;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(OpenedWindowTest, ViewControllerIsCreatedForTheClientArea) {
  ASSERT_TRUE(OpenWindow("frame now\n"));
  RECT client{};
  ASSERT_TRUE(GetClientRect(Window(), &client));
  ASSERT_GT(client.right, 0);
  ASSERT_GT(client.bottom, 0);

  std::vector<std::string> created;
  for (const std::string& line : EngineLines()) {
    if (StartsWith(line, "view-controller ")) created.push_back(line);
  }
  // Hosting the view resizes it to the client area anyway; only the size it was created
  // with shows whether the engine started at the window's size.
  EXPECT_THAT(created, testing::ElementsAre("view-controller " + std::to_string(client.right) + " " +
                                            std::to_string(client.bottom)));
}

TEST_F(OpenedWindowTest, MultiWindowPluginGetsItsCallbackOnceEveryPluginIsRegistered) {
  ASSERT_TRUE(OpenWindow("frame now\n"));

  const std::vector<std::string> lines = report.Lines();
  const auto handed = std::find(lines.begin(), lines.end(), "window-created-callback set");
  ASSERT_NE(handed, lines.end()) << "the multi-window plugin never got its callback";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "window-created-callback set"), 1);
  const auto is_registration = [](const std::string& line) { return StartsWith(line, "engine 1 plugin "); };
  EXPECT_EQ(std::count_if(lines.begin(), handed, is_registration), 11)
      << "the callback came before the plugins were registered";
  EXPECT_TRUE(std::none_of(handed, lines.end(), is_registration));
}

}  // namespace
