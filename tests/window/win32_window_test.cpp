#include "window/win32_window.h"

#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "standins/flutter_windows/standin_control.h"
#include "tests/support/import_patch.h"
#include "tests/support/set_window_pos_recorder.h"
#include "tests/window/recording_window.h"
#include "win32/owned_handles.h"
#include "window/closing_mark.h"
#include "window/window_class.h"

namespace {

void ExpectRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

// ---- Creation and scaling ----

TEST(Open, CreatesAHiddenOverlappedTopLevelWindow) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  LONG_PTR style = GetWindowLongPtrW(window.Handle(), GWL_STYLE);
  // A frame, a caption, a system menu, sizing and the two boxes; no popup, no child.
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(style & (WS_POPUP | WS_CHILD | WS_VISIBLE), 0);
  EXPECT_EQ(nullptr, GetParent(window.Handle()));
  EXPECT_EQ(nullptr, GetWindow(window.Handle(), GW_OWNER));
  wchar_t title[128] = {};
  GetWindowTextW(window.Handle(), title, 128);
  EXPECT_EQ(TestWindowTitle(), title);
}

struct ScalingCase {
  const char* name;
  UINT dpi;
  WindowOrigin origin;
  WindowExtent size;
  RECT expected;
};

void PrintTo(const ScalingCase& test_case, std::ostream* out) { *out << test_case.name; }

const ScalingCase kScalingCases[] = {
    {"At96DpiKeepsTheValues", 96, {10, 10}, {800, 600}, {10, 10, 810, 610}},
    {"At120DpiTwelveAndAHalfTruncatesToTwelve", 120, {10, 10}, {800, 600}, {12, 12, 1012, 762}},
    {"At120DpiThreeQuartersTruncateDown", 120, {11, 13}, {801, 599}, {13, 16, 1014, 764}},
    {"At144Dpi", 144, {10, 10}, {800, 600}, {15, 15, 1215, 915}},
};

// The stand-in embedding's DPI is process-wide: every case sets it and puts it back. That the
// DPI is the one of the monitor nearest the unscaled origin is not shown: the test bed has
// one monitor, and the stand-in answers one DPI for every monitor.
class ScalingTest : public testing::TestWithParam<ScalingCase> {
 protected:
  void SetUp() override { StandinSetMonitorDpi(GetParam().dpi); }
  void TearDown() override { StandinSetMonitorDpi(0); }
};

TEST_P(ScalingTest, OpenScalesOriginAndSizeByTheMonitorDpiTruncating) {
  const ScalingCase& test = GetParam();
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), test.origin, test.size, true));
  ExpectRect(test.expected, OuterRect(window.Handle()));
  EXPECT_FALSE(IsWindowVisible(window.Handle()));
}

INSTANTIATE_TEST_SUITE_P(Dpis, ScalingTest, testing::ValuesIn(kScalingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Lifecycle ----

std::string ExitOnCloseName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "ExitOnClose" : "NoExitOnClose";
}

// A posted quit message is the thread's: every case takes what it caused.
class ExitOnCloseTest : public testing::TestWithParam<bool> {
 protected:
  void TearDown() override { TakeQuitMessage(); }
};

TEST_P(ExitOnCloseTest, OpenOnAnObjectWithAWindowDestroysTheOldWindowFirst) {
  const bool exit_on_close = GetParam();
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  HWND old_window = window.Handle();
  window.SetExitOnClose(exit_on_close);
  window.calls.clear();

  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));

  EXPECT_FALSE(IsWindow(old_window));
  EXPECT_TRUE(IsWindow(window.Handle()));
  ASSERT_GE(window.calls.size(), 4u);
  EXPECT_EQ(WindowCall::kClosing, window.calls[0].kind);
  EXPECT_EQ(old_window, window.calls[0].handle);
  EXPECT_EQ(WindowCall::kMessage, window.calls[1].kind);
  EXPECT_EQ(static_cast<UINT>(WM_DESTROY), window.calls[1].message);
  // The WM_DESTROY handling tears down again, with the window already forgotten.
  EXPECT_EQ(WindowCall::kClosing, window.calls[2].kind);
  EXPECT_EQ(nullptr, window.calls[2].handle);
  EXPECT_EQ(WindowCall::kOpened, window.calls.back().kind);
  WPARAM exit_code = 99;
  EXPECT_EQ(exit_on_close, TakeQuitMessage(&exit_code));
  if (exit_on_close) {
    EXPECT_EQ(0u, exit_code);
  }
}

TEST(WindowClass, IsUnregisteredOnlyWithTheLastObject) {
  auto first = std::make_unique<RecordingWindow>();
  auto second = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(first->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  ASSERT_TRUE(second->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_TRUE(WindowClassIsRegistered());

  SendMessageW(second->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, second->Handle());
  EXPECT_TRUE(WindowClassIsRegistered());

  // No window of the class is left after this, so the system would let the class go: only
  // the object that still exists keeps it.
  first.reset();
  EXPECT_TRUE(WindowClassIsRegistered()) << "the second object still exists";

  second.reset();
  EXPECT_FALSE(WindowClassIsRegistered());
}

TEST(WindowClass, GoesWithTheLastObjectEvenWhileItsWindowExistsAndComesBackOnOpen) {
  // Inside DestroyWindow the class cannot go yet; it must go once DestroyWindow returned.
  auto last = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(last->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  HWND native_window = last->Handle();
  last.reset();
  EXPECT_FALSE(IsWindow(native_window));
  EXPECT_FALSE(WindowClassIsRegistered());

  RecordingWindow next;
  EXPECT_TRUE(next.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_TRUE(WindowClassIsRegistered());
}

// Asks, as the window's last message passes, whether the window carries the closing mark
// before the base handles it and after.
class MarkWatchingWindow : public RecordingWindow {
 public:
  bool marked_before_base = false;
  bool marked_after_base = true;

 protected:
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept override {
    if (message != WM_NCDESTROY) return RecordingWindow::HandleMessage(hwnd, message, wparam, lparam);
    marked_before_base = IsWindowMarkedClosing(hwnd);
    LRESULT result = RecordingWindow::HandleMessage(hwnd, message, wparam, lparam);
    marked_after_base = IsWindowMarkedClosing(hwnd);
    return result;
  }
};

// A property still set when the window is gone stays behind on Windows, which asks that it
// be removed by the end of WM_NCDESTROY; Wine frees it, so only the window's last message
// shows whether the mark went.
TEST(Teardown, TheClosingMarkGoesWithTheWindowsLastMessage) {
  MarkWatchingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));

  window.Teardown();

  EXPECT_TRUE(window.marked_before_base) << "marked while it closes";
  EXPECT_FALSE(window.marked_after_base);
}

TEST(Open, FailsCleanlyWhenTheWindowCannotBeCreated) {
  RecordingWindow window;
  window.refuse_creation = true;
  EXPECT_FALSE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_EQ(nullptr, window.Handle());
  EXPECT_EQ(0u, window.Count(WindowCall::kOpened));
  ExpectRect({0, 0, 0, 0}, window.ClientBounds());

  window.refuse_creation = false;
  EXPECT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true))
      << "the class must still be usable";
}

TEST(Open, FailsWhenOnOpenedFailsAndLeavesTheWindowToTheObject) {
  HWND native_window = nullptr;
  {
    RecordingWindow window;
    window.open_succeeds = false;
    EXPECT_FALSE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
    native_window = window.Handle();
    EXPECT_TRUE(IsWindow(native_window));
    EXPECT_FALSE(IsWindowVisible(native_window));
  }
  EXPECT_FALSE(IsWindow(native_window));
}

TEST(Open, WithoutTaskbarButtonFailsWithoutComAndLeavesAHiddenWindow) {
  RecordingWindow window;
  EXPECT_FALSE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, false));
  EXPECT_TRUE(IsWindow(window.Handle()));
  EXPECT_FALSE(IsWindowVisible(window.Handle()));
  EXPECT_EQ(0u, window.Count(WindowCall::kOpened));
}

// ---- Taskbar ----

// What the test's own taskbar object was asked, in order.
struct TaskbarLog {
  int instances_created = 0;
  std::vector<std::string> calls;
  std::vector<HWND> deleted_tabs;
  LONG references = 0;
};
TaskbarLog taskbar_log;

class FakeTaskbarList : public ITaskbarList {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_ITaskbarList) {
      *object = static_cast<ITaskbarList*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++taskbar_log.references; }
  ULONG STDMETHODCALLTYPE Release() override {
    if (--taskbar_log.references == 0) taskbar_log.calls.push_back("released");
    return taskbar_log.references;
  }
  HRESULT STDMETHODCALLTYPE HrInit() override {
    taskbar_log.calls.push_back("HrInit");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND hwnd) override {
    taskbar_log.calls.push_back("DeleteTab");
    taskbar_log.deleted_tabs.push_back(hwnd);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
};

class FakeTaskbarFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ++taskbar_log.instances_created;
    return taskbar.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  FakeTaskbarList taskbar;
};

// COM on the thread, with the test's taskbar object standing in for the shell's.
class TaskbarTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_TaskbarList, &factory, CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &cookie));
  }
  void TearDown() override {
    CoRevokeClassObject(cookie);
    CoUninitialize();
  }

  FakeTaskbarFactory factory;
  DWORD cookie = 0;
};

TEST_F(TaskbarTest, WithoutTaskbarButtonTheWindowIsDeletedFromTheTaskbar) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, false));
  EXPECT_EQ(1, taskbar_log.instances_created);
  EXPECT_EQ((std::vector<std::string>{"HrInit", "DeleteTab", "released"}), taskbar_log.calls);
  EXPECT_EQ(std::vector<HWND>{window.Handle()}, taskbar_log.deleted_tabs);
  EXPECT_EQ(1u, window.Count(WindowCall::kOpened));
}

TEST_F(TaskbarTest, WithTaskbarButtonNoTaskbarObjectIsCreated) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_EQ(0, taskbar_log.instances_created);
  EXPECT_TRUE(taskbar_log.calls.empty());
}

// ---- Messages ----

TEST(WindowProcedure, HandleMessageSeesTheLinkedWindowFromItsFirstMessage) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  std::vector<UINT> messages = window.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.end(), std::find(messages.begin(), messages.end(), WM_NCCREATE));
  // WM_CREATE comes from inside CreateWindowExW, before Open could store anything itself.
  EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), WM_CREATE));
  for (const WindowCall& call : window.calls) {
    if (call.kind == WindowCall::kMessage) {
      EXPECT_EQ(window.Handle(), call.handle) << call.message;
    }
  }
}

// The frame scaling that the window procedure asks for during WM_NCCREATE, looked up as on a
// system that has it. Wine's own answers FALSE and changes nothing that a test could see.
// That the module is freed after the lookup is not shown either: User32.dll is a load-time
// import of every program, so a reference left over keeps nothing loaded that would go.
struct FrameScalingCall {
  HWND hwnd;
  size_t messages_before;  // messages that HandleMessage had seen by then
};
std::vector<FrameScalingCall> frame_scaling_calls;
const RecordingWindow* window_being_created = nullptr;
decltype(&GetProcAddress) original_get_proc_address = nullptr;

BOOL WINAPI RecordingEnableNonClientDpiScaling(HWND hwnd) {
  frame_scaling_calls.push_back(
      {hwnd, window_being_created != nullptr ? window_being_created->Messages().size() : SIZE_MAX});
  return TRUE;
}

FARPROC WINAPI RecordingGetProcAddress(HMODULE module, LPCSTR name) {
  bool by_name = reinterpret_cast<uintptr_t>(name) > 0xFFFF;
  if (by_name && std::string(name) == "EnableNonClientDpiScaling") {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingEnableNonClientDpiScaling));
  }
  return original_get_proc_address(module, name);
}

TEST(WindowProcedure, TurnsOnFrameScalingForTheNewWindowAtItsCreation) {
  ImportPatch patch("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&RecordingGetProcAddress));
  ASSERT_TRUE(patch.Ok());
  original_get_proc_address = reinterpret_cast<decltype(&GetProcAddress)>(patch.Original());
  frame_scaling_calls.clear();
  RecordingWindow window;
  window_being_created = &window;

  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  window_being_created = nullptr;

  ASSERT_EQ(1u, frame_scaling_calls.size());
  EXPECT_EQ(window.Handle(), frame_scaling_calls[0].hwnd);
  EXPECT_EQ(0u, frame_scaling_calls[0].messages_before) << "WM_NCCREATE comes before every other message";
}

TEST(WindowProcedure, WindowsWithoutAnObjectGetTheDefaultHandling) {
  const std::wstring class_name = TestWindowTitle() + L" class";
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Win32Window::WindowProcedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name.c_str();
  ASSERT_NE(0, RegisterClassW(&window_class));
  UniqueWindow unlinked(CreateWindowExW(0, class_name.c_str(), L"unlinked", WS_OVERLAPPEDWINDOW,
                                        0, 0, 100, 100, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(unlinked);
  wchar_t title[16] = {};
  GetWindowTextW(unlinked.Get(), title, 16);
  EXPECT_STREQ(L"unlinked", title);
  unlinked.Reset();
  UnregisterClassW(class_name.c_str(), GetModuleHandleW(nullptr));
}


TEST(HandleMessage, DpiChangeTakesTheSuggestedRectangleWithoutActivatingOrRestacking) {
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  RECT suggested{100, 100, 1300, 1000};
  SetWindowPosRecorder set_window_pos;
  ASSERT_TRUE(set_window_pos.Ok());

  EXPECT_EQ(0, SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                            reinterpret_cast<LPARAM>(&suggested)));

  ExpectRect(suggested, OuterRect(window.Handle()));
  // The flags decide what else a DPI change does; Wine never sends the message itself and
  // has no window manager here to show a change of stacking or activation.
  ASSERT_EQ(1u, set_window_pos.Calls().size());
  EXPECT_EQ(window.Handle(), set_window_pos.Calls()[0].hwnd);
  EXPECT_EQ(nullptr, set_window_pos.Calls()[0].insert_after);
  ExpectRect(suggested, set_window_pos.Calls()[0].rect);
  EXPECT_EQ(static_cast<UINT>(SWP_NOZORDER | SWP_NOACTIVATE), set_window_pos.Calls()[0].flags);
}

TEST_P(ExitOnCloseTest, CloseDestroysTheWindowAndQuitsOnlyWithExitOnClose) {
  const bool exit_on_close = GetParam();
  RecordingWindow window;
  ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  window.SetExitOnClose(exit_on_close);
  HWND native_window = window.Handle();
  window.calls.clear();

  SendMessageW(native_window, WM_CLOSE, 0, 0);

  EXPECT_FALSE(IsWindow(native_window));
  EXPECT_EQ(nullptr, window.Handle());
  EXPECT_EQ(1u, window.Count(WindowCall::kClosing));
  WPARAM exit_code = 99;
  EXPECT_EQ(exit_on_close, TakeQuitMessage(&exit_code));
  if (exit_on_close) {
    EXPECT_EQ(0u, exit_code);
  }
}

INSTANTIATE_TEST_SUITE_P(Quit, ExitOnCloseTest, testing::Bool(), ExitOnCloseName);

}  // namespace
