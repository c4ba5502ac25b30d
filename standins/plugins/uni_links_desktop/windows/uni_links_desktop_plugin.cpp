// A stand-in of the uni_links_desktop plugin: a later launch hands its first argument (the
// link) to the running app's window, whose plugin passes it on to the UI as an event of
// "uni_links/events" while the UI listens, and drops it otherwise; "uni_links/messages"
// answers the UI's getInitialLink. Two test switches (in milliseconds) make the receiving
// window hang at the first link it takes: inside the dispatch (before it answers) or just
// after it answered.
#include "include/uni_links_desktop/uni_links_desktop_plugin.h"

#include <windows.h>
#include <shellapi.h>

#include <flutter/event_channel.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr char kLibrary[] = "uni_links_desktop_plugin";
constexpr char kMessagesChannel[] = "uni_links/messages";
constexpr char kEventsChannel[] = "uni_links/events";
constexpr char kGetInitialLinkMethod[] = "getInitialLink";

// The package's mark on its WM_COPYDATA among others a window may receive.
constexpr ULONG_PTR kLinkCopyDataTag = WM_USER + 2;
// The longest command line Windows passes on is 32,767 UTF-16 units, each at most 3 bytes
// in UTF-8 (a surrogate pair, 2 units, is 4): every first argument fits, with room to
// spare. Anything larger is refused.
constexpr DWORD kLongestCommandLineUnits = 32767;
constexpr DWORD kMaxLinkBytes = 256 * 1024;
static_assert(kLongestCommandLineUnits * 3 < kMaxLinkBytes / 2, "every link fits twice over");

constexpr wchar_t kHangInDispatchVariable[] = L"STANDIN_LINK_HANG_MS";
constexpr wchar_t kHangAfterAnswerVariable[] = L"STANDIN_LINK_HANG_AFTER_ANSWER_MS";

using Value = flutter::EncodableValue;

DWORD DelayFrom(const wchar_t* variable) {
  wchar_t text[16] = {};
  DWORD length = GetEnvironmentVariableW(variable, text, 16);
  return length > 0 && length < 16 ? std::wcstoul(text, nullptr, 10) : 0;
}

// The hangs happen at the first link a process takes only.
bool first_link_taken = false;

std::string WideToUtf8(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) {
    return {};
  }
  std::string utf8(length - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// This process's first command-line argument after the program name; nothing without one.
std::optional<std::string> FirstArgument() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::optional<std::string> first;
  if (arguments != nullptr && count > 1) {
    first = WideToUtf8(arguments[1]);
  }
  LocalFree(arguments);
  return first;
}

// A report control of the stand-in engine; null beside a real engine, which has none.
template <typename Function>
Function StandinControl(const char* name) {
  HMODULE engine = GetModuleHandleW(L"flutter_windows.dll");
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(engine != nullptr ? GetProcAddress(engine, name) : nullptr));
}

void ReportForRegistrar(FlutterDesktopPluginRegistrarRef registrar, const std::string& what) {
  auto report = StandinControl<void (*)(FlutterDesktopPluginRegistrarRef, const char*)>("StandinReportForRegistrar");
  if (report != nullptr) report(registrar, what.c_str());
}

void ReportLine(const char* line) {
  auto report = StandinControl<void (*)(const char*)>("StandinReport");
  if (report != nullptr) report(line);
}

// One engine's link plugin: the UI's event sink while it listens, and the delegate that
// takes the links handed over to the engine's top-level window.
class LinkPlugin : public flutter::Plugin {
 public:
  LinkPlugin(FlutterDesktopPluginRegistrarRef registrar, flutter::PluginRegistrarWindows* wrapper)
      : registrar(registrar), wrapper(wrapper) {
    flutter::EventChannel<Value> events(wrapper->messenger(), kEventsChannel,
                                        &flutter::StandardMethodCodec::GetInstance());
    events.SetStreamHandler(std::make_unique<flutter::StreamHandlerFunctions<Value>>(
        [this](const Value*, std::unique_ptr<flutter::EventSink<Value>>&& events_sink)
            -> std::unique_ptr<flutter::StreamHandlerError<Value>> {
          sink = std::move(events_sink);
          return nullptr;
        },
        [this](const Value*) -> std::unique_ptr<flutter::StreamHandlerError<Value>> {
          sink.reset();
          return nullptr;
        }));
    delegate_id = wrapper->RegisterTopLevelWindowProcDelegate(
        [this](HWND, UINT message, WPARAM, LPARAM lparam) { return OnTopLevelMessage(message, lparam); });
  }

  ~LinkPlugin() override { wrapper->UnregisterTopLevelWindowProcDelegate(delegate_id); }

 private:
  std::optional<LRESULT> OnTopLevelMessage(UINT message, LPARAM lparam) {
    if (message != WM_COPYDATA) {
      return std::nullopt;
    }
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (copy == nullptr || copy->dwData != kLinkCopyDataTag) {
      return std::nullopt;
    }
    if (copy->cbData > kMaxLinkBytes || (copy->cbData != 0 && copy->lpData == nullptr)) {
      ReportForRegistrar(registrar, "link-refused " + std::to_string(copy->cbData) + " bytes");
      return FALSE;
    }
    const char* data = static_cast<const char*>(copy->lpData);
    std::string link(data, copy->cbData != 0 ? strnlen(data, copy->cbData) : 0);
    // As the package does: a link that comes before the UI listens, or after it cancelled,
    // goes nowhere.
    const bool listening = sink != nullptr;
    if (listening) {
      sink->Success(Value(link));
    }
    HangAtTheFirstLink();
    // Reported once the dispatch is done with it: a window killed while it hangs here never
    // hands the link on.
    ReportForRegistrar(registrar, (listening ? "link " : "link-dropped ") + link);
    return TRUE;
  }

  void HangAtTheFirstLink() {
    if (!first_link_taken) {
      first_link_taken = true;
      if (DWORD hang = DelayFrom(kHangInDispatchVariable)) {
        ReportForRegistrar(registrar, "link-hang " + std::to_string(hang));
        Sleep(hang);
      }
      if (DWORD hang = DelayFrom(kHangAfterAnswerVariable)) {
        ReplyMessage(TRUE);
        ReportForRegistrar(registrar, "link-hang-after-answer " + std::to_string(hang));
        Sleep(hang);
      }
    }
  }

  FlutterDesktopPluginRegistrarRef registrar;
  flutter::PluginRegistrarWindows* wrapper;
  std::unique_ptr<flutter::EventSink<Value>> sink;
  int delegate_id = 0;
};

void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar) {
  auto report = StandinControl<void (*)(FlutterDesktopPluginRegistrarRef, const char*)>("StandinReportPlugin");
  if (report != nullptr) report(registrar, kLibrary);
}

}  // namespace

void UniLinksDesktopPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  flutter::MethodChannel<Value> messages(wrapper->messenger(), kMessagesChannel,
                                         &flutter::StandardMethodCodec::GetInstance());
  messages.SetMethodCallHandler([](const flutter::MethodCall<Value>& call,
                                   std::unique_ptr<flutter::MethodResult<Value>> result) {
    if (call.method_name() != kGetInitialLinkMethod) {
      result->NotImplemented();
      return;
    }
    std::optional<std::string> first = FirstArgument();
    result->Success(first ? Value(*first) : Value());
  });
  wrapper->AddPlugin(std::make_unique<LinkPlugin>(registrar, wrapper));
}

// Waits for the receiving window without bound, as the plugin does: the host bounds it.
void DispatchToUniLinksDesktop(HWND hwnd) {
  std::optional<std::string> link = FirstArgument();
  if (!link) {
    // Nothing to hand over.
    ReportLine("link-dispatch failed");
    return;
  }
  COPYDATASTRUCT copy{kLinkCopyDataTag, static_cast<DWORD>(link->size() + 1), link->data()};
  LRESULT answer = SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  ReportLine(answer == TRUE ? "link-dispatch delivered" : "link-dispatch failed");
}
