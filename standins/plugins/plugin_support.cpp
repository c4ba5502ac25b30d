/*
 * Resolves the embedding's report exports by name at run time and builds plugin registration on
 * top of them. RegisterUnimplementedPlugin reports the plugin and then installs a handler that
 * refuses every call; without a registrar it only writes a line that belongs to no engine. The
 * functions that call an export each keep their own looked-up pointer and do nothing when it is
 * null.
 */
#include "plugin_support.h"

#include <memory>
#include <string>

#include <flutter/method_channel.h>
#include <flutter/standard_method_codec.h>

namespace {

constexpr wchar_t kEmbeddingLibrary[] = L"flutter_windows.dll";

// The test control |name| of the stand-in embedding, or null when the loaded embedding
// has none. The embedding is already loaded (the plugin imports it); nothing is loaded
// here.
template <typename Function>
Function StandinControl(const char* name) {
  HMODULE embedding = GetModuleHandleW(kEmbeddingLibrary);
  if (embedding == nullptr) {
    return nullptr;
  }
  // Through the generic function type, which any function pointer converts from.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(embedding, name)));
}

using ReportFunction = void (*)(const char* line);
using RegistrarReportFunction = void (*)(FlutterDesktopPluginRegistrarRef registrar, const char* text);

}  // namespace

flutter::PluginRegistrarWindows* WrapperRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  return flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
}

// The lookup runs on the first call only, and a null result is kept as well, so the embedding must
// be loaded before anything is reported.
void ReportLine(const char* line) {
  static const ReportFunction report = StandinControl<ReportFunction>("StandinReport");
  if (report != nullptr) {
    report(line);
  }
}

void ReportForRegistrar(FlutterDesktopPluginRegistrarRef registrar, const char* what) {
  static const RegistrarReportFunction report = StandinControl<RegistrarReportFunction>("StandinReportForRegistrar");
  if (report != nullptr) {
    report(registrar, what);
  }
}

void ReportRegistration(FlutterDesktopPluginRegistrarRef registrar, const char* library) {
  static const RegistrarReportFunction report = StandinControl<RegistrarReportFunction>("StandinReportPlugin");
  if (report != nullptr) {
    report(registrar, library);
  }
}

// Uses the plain report line because without a registrar there is no engine to attach it to.
void ReportNullRegistrar(const char* library) {
  ReportLine((std::string("plugin-null-registrar ") + library).c_str());
}

void RegisterUnimplementedPlugin(FlutterDesktopPluginRegistrarRef registrar, const char* library,
                                 const char* channel) {
  if (registrar == nullptr) {
    ReportNullRegistrar(library);
    return;
  }
  ReportRegistration(registrar, library);
  // The local channel may go at the end of the function: the messenger holds the handler, which
  // captures nothing.
  flutter::MethodChannel<flutter::EncodableValue> method_channel(WrapperRegistrar(registrar)->messenger(), channel,
                                                                 &flutter::StandardMethodCodec::GetInstance());
  method_channel.SetMethodCallHandler(
      [](const flutter::MethodCall<flutter::EncodableValue>&,
         std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) { result->NotImplemented(); });
}
