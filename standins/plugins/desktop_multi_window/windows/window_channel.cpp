#include "window_channel.h"

#include "call_arguments.h"

#include <flutter/method_channel.h>
#include <flutter/standard_method_codec.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr char kChannel[] = "mixin.one/flutter_multi_window_channel";

using Value = flutter::EncodableValue;
using Result = std::unique_ptr<flutter::MethodResult<Value>>;

class WindowChannel;

// Every window's channel by the window's id. Never destroyed: at process exit the engines
// that hold the channels may be gone already.
std::map<int64_t, WindowChannel*>& channels = *new std::map<int64_t, WindowChannel*>;

class WindowChannel : public flutter::Plugin {
 public:
  WindowChannel(flutter::BinaryMessenger* messenger, int64_t window_id)
      : window_id(window_id), channel(messenger, kChannel, &flutter::StandardMethodCodec::GetInstance()) {
    channel.SetMethodCallHandler(
        [this](const flutter::MethodCall<Value>& call, Result result) { HandOn(call, std::move(result)); });
    channels[window_id] = this;
  }

  ~WindowChannel() override {
    auto found = channels.find(window_id);
    if (found != channels.end() && found->second == this) channels.erase(found);
  }

  // Calls `method` on this window's UI on behalf of the window `from`; `result` gets the
  // UI's answer.
  void Deliver(int64_t from, const std::string& method, const Value& arguments, Result result) {
    channel.InvokeMethod(method,
                         std::make_unique<Value>(flutter::EncodableMap{{Value("fromWindowId"), Value(from)},
                                                                       {Value("arguments"), arguments}}),
                         std::move(result));
  }

 private:
  // The UI's call: {"targetWindowId": id, "arguments": value}.
  void HandOn(const flutter::MethodCall<Value>& call, Result result) {
    std::optional<int64_t> target = IntegerOf(ArgumentOf(call.arguments(), "targetWindowId"));
    auto found = target ? channels.find(*target) : channels.end();
    if (found == channels.end()) {
      result->Error("-1", "target window not found");
      return;
    }
    const Value* arguments = ArgumentOf(call.arguments(), "arguments");
    found->second->Deliver(window_id, call.method_name(), arguments != nullptr ? *arguments : Value(),
                           std::move(result));
  }

  int64_t window_id;
  flutter::MethodChannel<Value> channel;
};

}  // namespace

void AddWindowChannel(flutter::PluginRegistrarWindows* registrar, int64_t window_id) {
  registrar->AddPlugin(std::make_unique<WindowChannel>(registrar->messenger(), window_id));
}
