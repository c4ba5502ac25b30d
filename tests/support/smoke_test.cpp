/*
 * Checks that a window can be created and destroyed without being shown.
 */
#include <gtest/gtest.h>
#include <windows.h>
TEST(TestBed, CreatesAHiddenWindow) {
  HWND w = CreateWindowExW(0, L"STATIC", L"x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  DestroyWindow(w);
}
