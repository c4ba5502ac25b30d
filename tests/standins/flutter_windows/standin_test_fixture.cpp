/*
 * Builds what a case runs on: a script in a temporary folder, an engine pointed at that folder, a
 * view controller, and a host window around the view. CreateHostWindow leaves the controller in
 * the window's user data, where HostWindowProc looks it up for each message and lets it answer
 * first. The windows do not own the controller, so that link has to be cut before they are
 * destroyed.
 */
#include "tests/standins/flutter_windows/standin_test_fixture.h"

#include "tests/support/text_files.h"

namespace {

constexpr wchar_t kHostWindowClass[] = L"StandinTestHostWindow";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null while CreateWindowExW is still running, since the user data is set only afterwards;
  // messages sent during creation therefore go to the default handling.
  auto controller = reinterpret_cast<FlutterDesktopViewControllerRef>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = 0;
  if (controller != nullptr &&
      FlutterDesktopViewControllerHandleTopLevelWindowProc(controller, window, message, wparam, lparam, &result)) {
    return result;
  }
  if (message == WM_CLOSE) {
    // Seen by tests as the window's property rather than by destroying it.
    SetPropW(window, L"closed", reinterpret_cast<HANDLE>(1));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void StandinEngineTest::SetUp() {
  ASSERT_TRUE(folder.Ok());
}

void StandinEngineTest::TearDown() {
  for (HWND window : host_windows) {
    // A controller held by the test body is already destroyed here. Clearing the pointer first
    // keeps the messages sent by DestroyWindow from reaching it.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
}

void StandinEngineTest::WriteScript(const std::string& script) {
  ASSERT_TRUE(WriteUiData(folder, L"data", script));
}

FlutterDesktopEngineRef StandinEngineTest::CreateEngine(const std::vector<std::string>& arguments) {
  // The properties hold bare pointers into these strings, so they must live until the engine has
  // been created.
  std::wstring assets = folder.PathOf(L"data\\flutter_assets");
  std::wstring icu = folder.PathOf(L"data\\icudtl.dat");
  std::wstring aot = folder.PathOf(L"data\\app.so");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(argument.c_str());
  }
  FlutterDesktopEngineProperties properties{};
  properties.assets_path = assets.c_str();
  properties.icu_data_path = icu.c_str();
  properties.aot_library_path = aot.c_str();
  properties.dart_entrypoint_argc = static_cast<int>(argv.size());
  properties.dart_entrypoint_argv = argv.data();
  return FlutterDesktopEngineCreate(&properties);
}

Controller StandinEngineTest::CreateController(const std::string& script, const std::vector<std::string>& arguments) {
  WriteScript(script);
  return Controller(FlutterDesktopViewControllerCreate(320, 240, CreateEngine(arguments)));
}

HWND StandinEngineTest::CreateHostWindow(FlutterDesktopViewControllerRef controller) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = HostWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kHostWindowClass;
  RegisterClassExW(&window_class);
  HWND window = CreateWindowExW(0, kHostWindowClass, CaseTitle().c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(window, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
  HWND view = FlutterDesktopViewGetHWND(FlutterDesktopViewControllerGetView(controller));
  SetParent(view, window);
  host_windows.push_back(window);
  return window;
}

std::wstring StandinEngineTest::CaseTitle() {
  // Null outside a running test, so a title can be asked for only from within a case, for example
  // "standin StandinEngineTest.WaitDelaysTheNextStep".
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return Utf8ToWide(std::string("standin ") + test->test_suite_name() + "." + test->name());
}
