/*
 * Carries a later launch's arguments to a window of the running app and from there to its UI. The
 * sender packs the arguments into one block of NUL-terminated strings and sends it as a tagged
 * WM_COPYDATA. The receiver, a window procedure delegate added at registration, checks tag and
 * size, splits the block and invokes a method on the UI's channel. Both sides must keep the same
 * tag and block format.
 */
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <flutter/method_channel.h>
#include <flutter/standard_method_codec.h>
#include <plugin_registrants.h>

#include "plugin_support.h"
#include "standins/flutter_windows/ui_channels.h"

namespace {

// Marks our WM_COPYDATA among others a window may receive.
constexpr ULONG_PTR kLaunchCopyDataTag = 0x554C4E4B;  // "ULNK"
// A launch is a few arguments; anything larger is not one of ours.
constexpr DWORD kMaxLaunchBytes = 64 * 1024;
constexpr UINT kDispatchTimeoutMilliseconds = 5000;

std::string WideToUtf8(const wchar_t* text) {
  // The length counts the closing NUL: "ab" gives 3 and a string of 2. A failure (0) and an empty
  // text (1) both give an empty string.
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

// Splits at each NUL and keeps empty arguments: the 5 bytes "a\0\0b\0" start parts at 0, 2 and 3
// and give "a", "" and "b".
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

std::optional<LRESULT> OnTopLevelMessage(flutter::BinaryMessenger* messenger, UINT message, LPARAM lparam) {
  if (message != WM_COPYDATA) {
    return std::nullopt;
  }
  const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  // Without an answer here, the message stays open to other handlers. An empty block passes and
  // gives an empty list.
  if (copy == nullptr || copy->dwData != kLaunchCopyDataTag || copy->cbData > kMaxLaunchBytes ||
      (copy->cbData != 0 && copy->lpData == nullptr)) {
    return std::nullopt;
  }
  flutter::MethodChannel<flutter::EncodableValue> channel(messenger, kUniLinksChannel,
                                                          &flutter::StandardMethodCodec::GetInstance());
  // The block is readable only while the message is handled, so the arguments are copied into
  // strings first.
  channel.InvokeMethod(kOnLinkMethod, std::make_unique<flutter::EncodableValue>(
                                          ParsePayload(static_cast<const char*>(copy->lpData), copy->cbData)));
  return TRUE;
}

}  // namespace

void UniLinksDesktopPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) {
    ReportNullRegistrar("uni_links_desktop_plugin");
    return;
  }
  ReportRegistration(registrar, "uni_links_desktop_plugin");
  flutter::PluginRegistrarWindows* wrapper = WrapperRegistrar(registrar);
  flutter::BinaryMessenger* messenger = wrapper->messenger();
  wrapper->RegisterTopLevelWindowProcDelegate([messenger](HWND, UINT message, WPARAM, LPARAM lparam) {
    return OnTopLevelMessage(messenger, message, lparam);
  });
}

void DispatchToUniLinksDesktop(HWND hwnd) {
  std::string payload = LaunchPayload();
  COPYDATASTRUCT copy{kLaunchCopyDataTag, static_cast<DWORD>(payload.size()), payload.data()};
  DWORD_PTR answer = 0;
  // Gives up early on a window that hangs, otherwise after the timeout.
  LRESULT sent = SendMessageTimeoutW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG,
                                     kDispatchTimeoutMilliseconds, &answer);
  // A nonzero return only says that the window answered; TRUE says that the link was taken.
  ReportLine(sent != 0 && answer == TRUE ? "link-dispatch delivered" : "link-dispatch failed");
}
