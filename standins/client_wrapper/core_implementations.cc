// What every module built against the wrapper needs besides the codecs: the engine's
// messenger, the one-answer rule of method results, external textures and the
// channel-buffer controls.
#include <atomic>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger_impl.h"
#include "include/flutter/basic_message_channel.h"
#include "include/flutter/encodable_value.h"
#include "include/flutter/engine_method_result.h"
#include "include/flutter/method_call.h"
#include "include/flutter/standard_method_codec.h"
#include "texture_registrar_impl.h"

namespace flutter {
namespace {

// Both buffer controls below are sent on this one channel; the channel they act on travels as the
// first argument of the call.
constexpr char kChannelBuffersChannel[] = "dev.flutter/channel-buffers";

// Shared by every copy of one message's reply, so that only one response is sent.
struct PendingResponse {
  // Holds the messenger, so that a reply kept past its engine finds it unavailable
  // instead of freed.
  std::shared_ptr<FlutterDesktopMessenger> messenger;
  const FlutterDesktopMessageResponseHandle* handle;
  // Read and written under the messenger's lock.
  bool sent = false;
};

using MessengerLock = std::unique_ptr<FlutterDesktopMessenger, decltype(&FlutterDesktopMessengerUnlock)>;

// Packs a control as a standard method call whose arguments are a two-element list, the channel
// name and then a 32-bit integer. ResizeChannel(messenger, "a", 5), for example, sends method
// "resize" with ["a", 5]. No reply is requested, so the caller does not learn whether the control
// was accepted. A null messenger makes it a no-op.
void SendChannelBufferControl(BinaryMessenger* messenger, const char* method, std::string name, int32_t value) {
  if (messenger == nullptr) return;
  MethodCall<> call(method, std::make_unique<EncodableValue>(
                                EncodableList{EncodableValue(std::move(name)), EncodableValue(value)}));
  std::unique_ptr<std::vector<uint8_t>> message = StandardMethodCodec::GetInstance().EncodeMethodCall(call);
  messenger->Send(kChannelBuffersChannel, message->data(), message->size());
}

}  // namespace

// ---- BinaryMessengerImpl ----

BinaryMessengerImpl::BinaryMessengerImpl(FlutterDesktopMessengerRef core_messenger) : messenger_(core_messenger) {}

BinaryMessengerImpl::~BinaryMessengerImpl() = default;

void BinaryMessengerImpl::Send(const std::string& channel,
                               const uint8_t* message,
                               size_t message_size,
                               BinaryReply reply) const {
  // Without a messenger the reply is dropped uncalled, so a sender cannot rely on it as a
  // completion signal.
  if (!messenger_) return;
  if (!reply) {
    FlutterDesktopMessengerSend(messenger_, channel.c_str(), message, message_size);
    return;
  }
  // The embedding takes a plain function pointer and a void*, so the reply moves to the heap. Once
  // the send succeeds, ForwardReply owns and frees it; a false return is taken to mean that
  // ForwardReply will not run, and the reply is freed here instead.
  auto* captured_reply = new BinaryReply(std::move(reply));
  if (!FlutterDesktopMessengerSendWithReply(messenger_, channel.c_str(), message, message_size,
                                            &BinaryMessengerImpl::ForwardReply, captured_reply)) {
    delete captured_reply;
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
  if (!messenger_) return;
  if (!handler) {
    // The embedding holds the address of the map entry as user_data, so its callback has to go
    // before the entry is erased. The other way round, it would be left with a dangling address.
    FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr);
    handlers_.erase(channel);
    return;
  }
  // For a channel that already has a handler this finds the same entry, so the address registered
  // earlier stays valid and only the handler it points to changes.
  SharedHandler& entry = handlers_[channel];
  entry = std::make_shared<BinaryMessageHandler>(std::move(handler));
  FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), &BinaryMessengerImpl::ForwardToHandler, &entry);
}

void BinaryMessengerImpl::RemoveAllHandlers() {
  // Same order as for a single removal: every callback is unregistered while its entry still
  // exists, and only then is the map emptied.
  for (const auto& entry : handlers_) {
    FlutterDesktopMessengerSetCallback(messenger_, entry.first.c_str(), nullptr, nullptr);
  }
  handlers_.clear();
}

void BinaryMessengerImpl::ForwardToHandler(FlutterDesktopMessengerRef messenger,
                                           const FlutterDesktopMessage* message,
                                           void* user_data) {
  // Holds the handler even if it replaces or removes itself while it runs.
  SharedHandler handler = *static_cast<SharedHandler*>(user_data);
  // Copying a BinaryReply copies the lambda and with it this shared_ptr, so all copies see the
  // same sent flag.
  auto pending = std::make_shared<PendingResponse>();
  // The reference added here is given back by the deleter when the last copy of the reply is
  // destroyed, answered or not.
  pending->messenger = std::shared_ptr<FlutterDesktopMessenger>(FlutterDesktopMessengerAddRef(messenger),
                                                                &FlutterDesktopMessengerRelease);
  pending->handle = message->response_handle;
  BinaryReply reply = [pending](const uint8_t* data, size_t data_size) {
    // Held across the response, so that the engine cannot go in between.
    MessengerLock lock(FlutterDesktopMessengerLock(pending->messenger.get()), &FlutterDesktopMessengerUnlock);
    // Checked before the sent flag, so once the engine is gone even a repeated answer is dropped
    // without a diagnostic.
    if (!FlutterDesktopMessengerIsAvailable(pending->messenger.get())) return;
    if (pending->sent) {
      std::cerr << "Error: Response can be set only once. Ignoring duplicate response." << std::endl;
      return;
    }
    // Set even when there is no handle, so a second answer to such a message is reported as a
    // duplicate too.
    pending->sent = true;
    // A sender that expects no reply gave no handle; the answer has nowhere to go.
    if (pending->handle) {
      FlutterDesktopMessengerSendResponse(pending->messenger.get(), pending->handle, data, data_size);
    }
  };
  (*handler)(message->message, message->message_size, std::move(reply));
}

// Takes back the reply that Send put on the heap and frees it when the call ends. It may therefore
// run only once for each Send; a second call would use freed memory.
void BinaryMessengerImpl::ForwardReply(const uint8_t* data, size_t data_size, void* user_data) {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  (*reply)(data, data_size);
}

// ---- The one answer of a method result ----

namespace internal {

ReplyManager::ReplyManager(BinaryReply reply_handler) : reply_handler_(std::move(reply_handler)) {}

// Only writes the diagnostic when BeginReply was never called; no answer is sent on the handler's
// behalf.
ReplyManager::~ReplyManager() {
  if (!begun_) std::cerr << "Warning: Failed to respond to a message. This is a memory leak." << std::endl;
}

// Returns true for the first call only. SendResponseData does not look at begun_, so a caller has
// to ask here first and send only on true.
bool ReplyManager::BeginReply() {
  if (begun_) {
    std::cerr << "Error: Only one of Success, Error, or NotImplemented can be called,"
              << " and it can be called exactly once. Ignoring duplicate result." << std::endl;
    return false;
  }
  begun_ = true;
  return true;
}

void ReplyManager::SendResponseData(const std::vector<uint8_t>* data) {
  if (!reply_handler_) return;
  // The handler is moved to a local and the member cleared before the call, so a nested or later
  // call finds it empty and returns. What the reply captured is released when this function ends.
  // Null data becomes the empty reply (null, 0).
  BinaryReply reply = std::move(reply_handler_);
  reply_handler_ = nullptr;
  reply(data ? data->data() : nullptr, data ? data->size() : 0);
}

// ---- Channel buffers ----

void ResizeChannel(BinaryMessenger* messenger, std::string name, int new_size) {
  SendChannelBufferControl(messenger, "resize", std::move(name), new_size);
}

void SetChannelWarnsOnOverflow(BinaryMessenger* messenger, std::string name, bool warns) {
  // The engine's flag says whether overflow is allowed silently.
  SendChannelBufferControl(messenger, "overflow", std::move(name), warns ? 0 : 1);
}

}  // namespace internal

// ---- TextureRegistrarImpl ----

TextureRegistrarImpl::TextureRegistrarImpl(FlutterDesktopTextureRegistrarRef texture_registrar_ref)
    : texture_registrar_ref_(texture_registrar_ref) {}

TextureRegistrarImpl::~TextureRegistrarImpl() = default;

// Registers the alternative that the variant holds, or returns -1 for a null argument or
// registrar. The address inside the variant is handed over as user_data, so the variant must stay
// in place and keep the same alternative for as long as the embedding may ask for frames.
int64_t TextureRegistrarImpl::RegisterTexture(TextureVariant* texture) {
  if (texture_registrar_ref_ == nullptr || texture == nullptr) return -1;
  FlutterDesktopTextureInfo info = {};
  if (auto* pixel_buffer = std::get_if<PixelBufferTexture>(texture)) {
    info.type = kFlutterDesktopPixelBufferTexture;
    info.pixel_buffer_config.user_data = pixel_buffer;
    // The lambda captures nothing, which lets it convert to a C function pointer; the texture
    // object comes back through user_data.
    info.pixel_buffer_config.callback = [](size_t width, size_t height,
                                           void* user_data) -> const FlutterDesktopPixelBuffer* {
      return static_cast<const PixelBufferTexture*>(user_data)->CopyPixelBuffer(width, height);
    };
  } else if (auto* gpu_surface = std::get_if<GpuSurfaceTexture>(texture)) {
    info.type = kFlutterDesktopGpuSurfaceTexture;
    info.gpu_surface_config.struct_size = sizeof(FlutterDesktopGpuSurfaceTextureConfig);
    info.gpu_surface_config.type = gpu_surface->surface_type();
    info.gpu_surface_config.user_data = gpu_surface;
    info.gpu_surface_config.callback = [](size_t width, size_t height,
                                          void* user_data) -> const FlutterDesktopGpuSurfaceDescriptor* {
      return static_cast<const GpuSurfaceTexture*>(user_data)->ObtainDescriptor(width, height);
    };
  } else {
    return -1;
  }
  return FlutterDesktopTextureRegistrarRegisterExternalTexture(texture_registrar_ref_, &info);
}

bool TextureRegistrarImpl::MarkTextureFrameAvailable(int64_t texture_id) {
  return texture_registrar_ref_ != nullptr &&
         FlutterDesktopTextureRegistrarMarkExternalTextureFrameAvailable(texture_registrar_ref_, texture_id);
}

// The callback moves to the heap to pass through the embedding's void* and is freed after it has
// run. Without a registrar it runs at once on the calling thread, so an owner that releases its
// texture there still gets to do so.
void TextureRegistrarImpl::UnregisterTexture(int64_t texture_id, std::function<void()> callback) {
  if (texture_registrar_ref_ == nullptr) {
    if (callback) callback();
    return;
  }
  auto* captured = new std::function<void()>(std::move(callback));
  FlutterDesktopTextureRegistrarUnregisterExternalTexture(
      texture_registrar_ref_, texture_id,
      [](void* user_data) {
        std::unique_ptr<std::function<void()>> callback(static_cast<std::function<void()>*>(user_data));
        // Empty when the call came through the overload without a callback.
        if (*callback) (*callback)();
      },
      captured);
}

// Returns true whatever happens and does not wait for the embedding to finish; a caller that must
// know when that is uses the overload with a callback.
bool TextureRegistrarImpl::UnregisterTexture(int64_t texture_id) {
  UnregisterTexture(texture_id, nullptr);
  return true;
}

}  // namespace flutter
