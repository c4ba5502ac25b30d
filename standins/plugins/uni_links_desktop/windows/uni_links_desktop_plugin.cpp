// A stand-in of the uni_links_desktop plugin: a later launch hands its arguments to the
// running app's window, whose plugin passes them on to the UI as a link. Two test switches
// (in milliseconds) make the receiving window hang at the first launch it takes: inside the
// dispatch (before it answers) or just after it answered.
#include "include/uni_links_desktop/uni_links_desktop_plugin.h"

#include <windows.h>
#include <shellapi.h>

#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>

#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kLibrary[] = "uni_links_desktop_plugin";
// The UI's side: "onLink" with the handed-over arguments, a list of strings.
constexpr char kChannel[] = "uni_links_desktop";
constexpr char kOnLinkMethod[] = "onLink";

// Marks our WM_COPYDATA among others a window may receive.
constexpr ULONG_PTR kLaunchCopyDataTag = 0x554C4E4B;  // "ULNK"
// The longest command line Windows passes on is 32,767 UTF-16 units, each at most 3 bytes
// in UTF-8 (a surrogate pair, 2 units, is 4), and each argument takes at least one of them
// besides its NUL: every launch fits, with room to spare. Anything larger is refused.
constexpr DWORD kLongestCommandLineUnits = 32767;
constexpr DWORD kMaxLaunchBytes = 256 * 1024;
static_assert(kLongestCommandLineUnits * 3 < kMaxLaunchBytes / 2, "every launch fits twice over");

constexpr wchar_t kHangInDispatchVariable[] = L"STANDIN_LINK_HANG_MS";
constexpr wchar_t kHangAfterAnswerVariable[] = L"STANDIN_LINK_HANG_AFTER_ANSWER_MS";

DWORD DelayFrom(const wchar_t* variable) {
  wchar_t text[16] = {};
  DWORD length = GetEnvironmentVariableW(variable, text, 16);
  return length > 0 && length < 16 ? std::wcstoul(text, nullptr, 10) : 0;
}

// The hangs happen at the first launch a process takes only.
bool first_launch_taken = false;

std::string WideToUtf8(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) {
    return {};
  }
  std::string utf8(length - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// This process's arguments after the program name, each followed by a NUL.
std::string LaunchPayload() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string payload;
  for (int i = 1; arguments != nullptr && i < count; ++i) {
    payload += WideToUtf8(arguments[i]);
    payload.push_back('\0');
  }
  LocalFree(arguments);
  return payload;
}

flutter::EncodableList ParsePayload(const char* data, size_t size) {
  flutter::EncodableList arguments;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != '\0') {
      ++end;
    }
    arguments.emplace_back(std::string(data + start, end - start));
    start = end + 1;
  }
  return arguments;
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

std::optional<LRESULT> OnTopLevelMessage(FlutterDesktopPluginRegistrarRef registrar, flutter::BinaryMessenger* messenger,
                                         UINT message, LPARAM lparam) {
  if (message != WM_COPYDATA) {
    return std::nullopt;
  }
  const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  if (copy == nullptr || copy->dwData != kLaunchCopyDataTag) {
    return std::nullopt;
  }
  if (copy->cbData > kMaxLaunchBytes || (copy->cbData != 0 && copy->lpData == nullptr)) {
    ReportForRegistrar(registrar, "link-refused " + std::to_string(copy->cbData) + " bytes");
    return FALSE;
  }
  flutter::MethodChannel<flutter::EncodableValue> channel(messenger, kChannel,
                                                          &flutter::StandardMethodCodec::GetInstance());
  channel.InvokeMethod(kOnLinkMethod, std::make_unique<flutter::EncodableValue>(
                                          ParsePayload(static_cast<const char*>(copy->lpData), copy->cbData)));
  if (!first_launch_taken) {
    first_launch_taken = true;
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
  return TRUE;
}

void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar) {
  auto report = StandinControl<void (*)(FlutterDesktopPluginRegistrarRef, const char*)>("StandinReportPlugin");
  if (report != nullptr) report(registrar, kLibrary);
}

void ReportLine(const char* line) {
  auto report = StandinControl<void (*)(const char*)>("StandinReport");
  if (report != nullptr) report(line);
}

}  // namespace

void UniLinksDesktopPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* wrapper =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  flutter::BinaryMessenger* messenger = wrapper->messenger();
  wrapper->RegisterTopLevelWindowProcDelegate([registrar, messenger](HWND, UINT message, WPARAM, LPARAM lparam) {
    return OnTopLevelMessage(registrar, messenger, message, lparam);
  });
}

// Waits for the receiving window without bound, as the plugin does: the host bounds it.
void DispatchToUniLinksDesktop(HWND hwnd) {
  std::string payload = LaunchPayload();
  COPYDATASTRUCT copy{kLaunchCopyDataTag, static_cast<DWORD>(payload.size()), payload.data()};
  LRESULT answer = SendMessageW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
  ReportLine(answer == TRUE ? "link-dispatch delivered" : "link-dispatch failed");
}
