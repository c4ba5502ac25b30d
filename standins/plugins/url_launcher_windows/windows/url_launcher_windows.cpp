// A stand-in of the url_launcher_windows plugin: its Pigeon channels answer canLaunchUrl as
// the package does, by whether the URL's scheme is registered as a URL protocol, and
// launchUrl with an error, since the stand-in opens nothing.
#include "include/url_launcher_windows/url_launcher_windows.h"

#include <windows.h>

#include <flutter/basic_message_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_message_codec.h>

#include <memory>
#include <string>

namespace {

constexpr char kLibrary[] = "url_launcher_windows_plugin";
constexpr char kCanLaunchChannel[] = "dev.flutter.pigeon.url_launcher_windows.UrlLauncherApi.canLaunchUrl";
constexpr char kLaunchChannel[] = "dev.flutter.pigeon.url_launcher_windows.UrlLauncherApi.launchUrl";

using Value = flutter::EncodableValue;
using Reply = flutter::MessageReply<Value>;

// Pigeon's error reply for a plain message: the message first, then the code "Error".
Value ArgumentError(const char* message) {
  return Value(flutter::EncodableList{Value(message), Value("Error"), Value()});
}

// The URL, the one argument of both calls; null when the message has none.
const std::string* UrlOf(const Value& message) {
  const auto* arguments = std::get_if<flutter::EncodableList>(&message);
  return arguments != nullptr && !arguments->empty() ? std::get_if<std::string>(&arguments->front()) : nullptr;
}

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// A scheme that some program registered as a URL protocol: a key of that name among the
// classes, with a "URL Protocol" value.
bool HasRegisteredScheme(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Utf8ToWide(url.substr(0, colon)).c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  bool is_protocol = RegQueryValueExW(key, L"URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return is_protocol;
}

// Reports the registration through the stand-in engine, which has this control; a real
// engine has none, and nothing is reported.
void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar) {
  using ReportFunction = void (*)(FlutterDesktopPluginRegistrarRef, const char*);
  HMODULE engine = GetModuleHandleW(L"flutter_windows.dll");
  auto report = reinterpret_cast<ReportFunction>(
      reinterpret_cast<void (*)()>(engine != nullptr ? GetProcAddress(engine, "StandinReportPlugin") : nullptr));
  if (report != nullptr) report(registrar, kLibrary);
}

}  // namespace

void UrlLauncherWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* windows_registrar =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  const flutter::StandardMessageCodec* codec = &flutter::StandardMessageCodec::GetInstance();
  flutter::BasicMessageChannel<Value> can_launch(windows_registrar->messenger(), kCanLaunchChannel, codec);
  can_launch.SetMessageHandler([](const Value& message, const Reply& reply) {
    const std::string* url = UrlOf(message);
    reply(url != nullptr ? Value(flutter::EncodableList{Value(HasRegisteredScheme(*url))})
                         : ArgumentError("url_arg unexpectedly null."));
  });
  flutter::BasicMessageChannel<Value> launch(windows_registrar->messenger(), kLaunchChannel, codec);
  launch.SetMessageHandler([](const Value& message, const Reply& reply) {
    reply(UrlOf(message) != nullptr
              ? Value(flutter::EncodableList{Value("open_error"), Value("The stand-in opens no URL."), Value()})
              : ArgumentError("url_arg unexpectedly null."));
  });
}
