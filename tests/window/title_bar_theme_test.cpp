#include "window/title_bar_theme.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/import_patch.h"
#include "tests/window/recording_window.h"

namespace {

// ---- The setting ----

// A value as the registry keeps it.
struct StoredValue {
  DWORD type;
  std::vector<BYTE> data;
};

StoredValue Dword(DWORD number) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&number);
  return {REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(number))};
}

// A key of the case's own under HKEY_CURRENT_USER, gone with its values when the case ends:
// the prefix's registry is shared by every test program that runs at the time, and the
// user's own setting must stay as it is.
class CaseSetting {
 public:
  CaseSetting() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    path = L"Software\\quillmor title bar test " + std::to_wstring(GetCurrentProcessId()) + L" " +
           std::wstring(name.begin(), name.end());
  }
  ~CaseSetting() { RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()); }
  CaseSetting(const CaseSetting&) = delete;
  CaseSetting& operator=(const CaseSetting&) = delete;

  // Creates the key, with value unless it is empty.
  bool Store(const std::optional<StoredValue>& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      return false;
    }
    LSTATUS stored = ERROR_SUCCESS;
    if (value) {
      stored = RegSetValueExW(key, kValueName, 0, value->type, value->data.data(),
                              static_cast<DWORD>(value->data.size()));
    }
    RegCloseKey(key);
    return stored == ERROR_SUCCESS;
  }

  UserSetting Setting() const { return {HKEY_CURRENT_USER, path.c_str(), kValueName}; }

 private:
  static constexpr wchar_t kValueName[] = L"AppsUseLightTheme";
  std::wstring path;
};

struct SettingCase {
  const char* name;
  bool key_exists;
  std::optional<StoredValue> value;
  bool dark;
};

const SettingCase kSettingCases[] = {
    {"ZeroIsDark", true, Dword(0), true},
    {"OneIsLight", true, Dword(1), false},
    {"AnyOtherNumberIsLight", true, Dword(2), false},
    {"AMissingValueIsLight", true, std::nullopt, false},
    {"AMissingKeyIsLight", false, std::nullopt, false},
    // Read as a number of any type, the string's terminator would be a zero.
    {"AnEmptyStringIsLight", true, StoredValue{REG_SZ, {0, 0}}, false},
    {"FourZeroBytesOfBinaryAreLight", true, StoredValue{REG_BINARY, {0, 0, 0, 0}}, false},
};

class AppsThemeSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(AppsThemeSettingTest, OnlyADwordZeroMeansDark) {
  const SettingCase& test_case = GetParam();
  CaseSetting setting;
  if (test_case.key_exists) {
    ASSERT_TRUE(setting.Store(test_case.value));
  }

  EXPECT_EQ(test_case.dark, AppsUseDarkTheme(setting.Setting()));
}

INSTANTIATE_TEST_SUITE_P(Values, AppsThemeSettingTest, testing::ValuesIn(kSettingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The title bar ----

// One DwmSetWindowAttribute call as it was made.
struct AttributeCall {
  HWND window;
  DWORD attribute;
  BOOL value;
  DWORD size;
  bool window_visible;
};

struct LibraryLoad {
  std::wstring name;
  DWORD flags;
};

// What the system has, as the patched imports answer; and what was asked of it. The imports
// are one per process, so this is too: the fixture resets it.
struct FakeSystem {
  bool has_dwm_library = true;
  bool has_dwm_function = true;
  bool has_registry_function = true;
  std::vector<AttributeCall> attribute_calls;
  std::vector<LibraryLoad> library_loads;
  int registry_function_lookups = 0;
};
FakeSystem fake_system;
decltype(&GetProcAddress) original_get_proc_address = nullptr;
decltype(&LoadLibraryExW) original_load_library_ex = nullptr;

constexpr DWORD kImmersiveDarkMode = 20;

HRESULT WINAPI RecordingDwmSetWindowAttribute(HWND window, DWORD attribute, const void* data, DWORD size) {
  BOOL value = size == sizeof(BOOL) ? *static_cast<const BOOL*>(data) : -1;
  fake_system.attribute_calls.push_back({window, attribute, value, size, IsWindowVisible(window) != FALSE});
  return S_OK;
}

// Answers for any module: a lookup in a library that failed to load must not reach it.
FARPROC WINAPI FakeGetProcAddress(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<uintptr_t>(name) > 0xFFFF) {
    const std::string function = name;
    if (function == "DwmSetWindowAttribute") {
      return fake_system.has_dwm_function
                 ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingDwmSetWindowAttribute))
                 : nullptr;
    }
    if (function == "RegGetValueW") {
      ++fake_system.registry_function_lookups;
      if (!fake_system.has_registry_function) return nullptr;
    }
  }
  return original_get_proc_address(module, name);
}

HMODULE WINAPI RecordingLoadLibraryEx(LPCWSTR name, HANDLE file, DWORD flags) {
  fake_system.library_loads.push_back({name, flags});
  if (!fake_system.has_dwm_library && _wcsicmp(name, L"dwmapi.dll") == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return original_load_library_ex(name, file, flags);
}

class TitleBarTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(get_proc_address.Ok());
    ASSERT_TRUE(load_library_ex.Ok());
    original_get_proc_address = reinterpret_cast<decltype(&GetProcAddress)>(get_proc_address.Original());
    original_load_library_ex = reinterpret_cast<decltype(&LoadLibraryExW)>(load_library_ex.Original());
    fake_system = FakeSystem();
  }
  void TearDown() override { fake_system = FakeSystem(); }

  ImportPatch get_proc_address{"kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&FakeGetProcAddress)};
  ImportPatch load_library_ex{"kernel32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&RecordingLoadLibraryEx)};
  CaseSetting setting;
};

struct ThemeCase {
  const char* name;
  std::optional<StoredValue> value;
  BOOL dark;
};

const ThemeCase kThemeCases[] = {
    {"DarkForZero", Dword(0), TRUE},
    {"LightForOne", Dword(1), FALSE},
    {"LightWithoutTheValue", std::nullopt, FALSE},
};

class TitleBarThemeTest : public TitleBarTest, public testing::WithParamInterface<ThemeCase> {};

TEST_P(TitleBarThemeTest, FollowsTheSetting) {
  ASSERT_TRUE(setting.Store(GetParam().value));
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  fake_system.attribute_calls.clear();

  FollowAppsTheme(window.Handle(), setting.Setting());

  ASSERT_EQ(1u, fake_system.attribute_calls.size());
  const AttributeCall& call = fake_system.attribute_calls[0];
  EXPECT_EQ(window.Handle(), call.window);
  EXPECT_EQ(kImmersiveDarkMode, call.attribute);
  EXPECT_EQ(static_cast<DWORD>(sizeof(BOOL)), call.size);
  EXPECT_EQ(GetParam().dark, call.value);
}

INSTANTIATE_TEST_SUITE_P(Settings, TitleBarThemeTest, testing::ValuesIn(kThemeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleBarTest, LoadsItsLibrariesFromTheSystemFolderOnly) {
  ASSERT_TRUE(setting.Store(Dword(0)));

  FollowAppsTheme(GetDesktopWindow(), setting.Setting());

  ASSERT_EQ(1u, fake_system.attribute_calls.size());
  bool dwm_loaded = false;
  for (const LibraryLoad& load : fake_system.library_loads) {
    EXPECT_EQ(static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32), load.flags) << load.name;
    dwm_loaded = dwm_loaded || _wcsicmp(load.name.c_str(), L"dwmapi.dll") == 0;
  }
  EXPECT_TRUE(dwm_loaded);
}

// What the system lacks, with the setting at dark, and the values that the title bar gets.
struct MissingCase {
  const char* name;
  bool has_dwm_library;
  bool has_dwm_function;
  bool has_registry_function;
  std::vector<BOOL> values_set;
};

const MissingCase kMissingCases[] = {
    {"WithoutTheDwmLibraryNothingHappens", false, true, true, {}},
    {"WithoutItsFunctionNothingHappens", true, false, true, {}},
    {"WithoutTheRegistryFunctionTheTitleBarIsLight", true, true, false, {FALSE}},
};

class TitleBarMissingTest : public TitleBarTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(TitleBarMissingTest, AMissingPieceOfTheSystemIsNoFault) {
  const MissingCase& test_case = GetParam();
  ASSERT_TRUE(setting.Store(Dword(0)));
  fake_system.has_dwm_library = test_case.has_dwm_library;
  fake_system.has_dwm_function = test_case.has_dwm_function;
  fake_system.has_registry_function = test_case.has_registry_function;

  FollowAppsTheme(GetDesktopWindow(), setting.Setting());

  std::vector<BOOL> values_set;
  for (const AttributeCall& call : fake_system.attribute_calls) values_set.push_back(call.value);
  EXPECT_EQ(test_case.values_set, values_set);
}

INSTANTIATE_TEST_SUITE_P(Systems, TitleBarMissingTest, testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window reads the user's own setting, whatever it is here; the cases above show the
// values. What matters is when: at creation, while still hidden, and at each change message,
// never on other messages.
TEST_F(TitleBarTest, AWindowFollowsTheSettingFromItsCreationAndAtEachChangeOnly) {
  const BOOL dark = AppsUseDarkTheme() ? TRUE : FALSE;
  fake_system.registry_function_lookups = 0;
  RecordingWindow window;

  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));

  ASSERT_EQ(1u, fake_system.attribute_calls.size());
  EXPECT_EQ(window.Handle(), fake_system.attribute_calls[0].window);
  EXPECT_EQ(kImmersiveDarkMode, fake_system.attribute_calls[0].attribute);
  EXPECT_EQ(dark, fake_system.attribute_calls[0].value);
  EXPECT_FALSE(fake_system.attribute_calls[0].window_visible);
  EXPECT_EQ(1, fake_system.registry_function_lookups);

  ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
  SetWindowPos(window.Handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  SendMessageW(window.Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(1u, fake_system.attribute_calls.size());
  EXPECT_EQ(1, fake_system.registry_function_lookups);

  EXPECT_EQ(0, SendMessageW(window.Handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0));

  ASSERT_EQ(2u, fake_system.attribute_calls.size());
  EXPECT_EQ(window.Handle(), fake_system.attribute_calls[1].window);
  EXPECT_EQ(dark, fake_system.attribute_calls[1].value);
  EXPECT_EQ(2, fake_system.registry_function_lookups);
}

}  // namespace
