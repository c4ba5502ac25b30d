// A stand-in of the file_selector_windows plugin: its Pigeon channels answer a call without
// options as the package does, and every other call with an error, since the stand-in opens
// no dialog.
#include "include/file_selector_windows/file_selector_windows.h"

#include <windows.h>

#include <flutter/basic_message_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_message_codec.h>

#include <memory>

namespace {

constexpr char kLibrary[] = "file_selector_windows_plugin";
constexpr const char* kChannels[] = {
    "dev.flutter.pigeon.file_selector_windows.FileSelectorApi.showOpenDialog",
    "dev.flutter.pigeon.file_selector_windows.FileSelectorApi.showSaveDialog",
};

using Value = flutter::EncodableValue;

// Pigeon's error reply for a plain message: the message first, then the code "Error".
Value ArgumentError(const char* message) {
  return Value(flutter::EncodableList{Value(message), Value("Error"), Value()});
}

// Pigeon's error reply: code, message, details.
Value Failure(const char* code, const char* message) {
  return Value(flutter::EncodableList{Value(code), Value(message), Value()});
}

// Both calls take their options first, in a list of arguments.
bool HasOptions(const Value& message) {
  const auto* arguments = std::get_if<flutter::EncodableList>(&message);
  return arguments != nullptr && !arguments->empty() && !arguments->front().IsNull();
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

void FileSelectorWindowsRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  ReportRegistration(registrar);
  if (registrar == nullptr) return;
  flutter::PluginRegistrarWindows* windows_registrar =
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
  for (const char* name : kChannels) {
    flutter::BasicMessageChannel<Value> channel(windows_registrar->messenger(), name,
                                                &flutter::StandardMessageCodec::GetInstance());
    channel.SetMessageHandler([](const Value& message, const flutter::MessageReply<Value>& reply) {
      reply(HasOptions(message) ? Failure("no-dialog", "The stand-in opens no dialog.")
                                : ArgumentError("options_arg unexpectedly null."));
    });
  }
}
