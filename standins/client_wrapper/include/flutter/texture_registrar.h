// External textures for plugins: a texture is a pixel buffer or a GPU surface that the
// plugin produces on demand and the engine composites into the view.
#ifndef FLUTTER_CLIENT_WRAPPER_TEXTURE_REGISTRAR_H_
#define FLUTTER_CLIENT_WRAPPER_TEXTURE_REGISTRAR_H_

#include <flutter_texture_registrar.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace flutter {

// A texture whose frames are pixel buffers, copied out on request.
class PixelBufferTexture {
 public:
  // Asked for the current frame at the given size; may answer null.
  typedef std::function<const FlutterDesktopPixelBuffer*(size_t width, size_t height)> CopyBufferCallback;

  explicit PixelBufferTexture(CopyBufferCallback copy_buffer_callback)
      : copy_buffer_callback_(std::move(copy_buffer_callback)) {}

  // The current frame; the buffer must stay valid until the engine releases it.
  const FlutterDesktopPixelBuffer* CopyPixelBuffer(size_t width, size_t height) const {
    return copy_buffer_callback_(width, height);
  }

 private:
  const CopyBufferCallback copy_buffer_callback_;
};

// A texture whose frames are GPU surfaces of one type.
class GpuSurfaceTexture {
 public:
  // Asked for the current surface at the given size; may answer null.
  typedef std::function<const FlutterDesktopGpuSurfaceDescriptor*(size_t width, size_t height)>
      ObtainDescriptorCallback;

  GpuSurfaceTexture(FlutterDesktopGpuSurfaceType surface_type, ObtainDescriptorCallback obtain_descriptor_callback)
      : surface_type_(surface_type), obtain_descriptor_callback_(std::move(obtain_descriptor_callback)) {}

  FlutterDesktopGpuSurfaceType surface_type() const { return surface_type_; }

  const FlutterDesktopGpuSurfaceDescriptor* ObtainDescriptor(size_t width, size_t height) const {
    return obtain_descriptor_callback_(width, height);
  }

 private:
  const FlutterDesktopGpuSurfaceType surface_type_;
  const ObtainDescriptorCallback obtain_descriptor_callback_;
};

typedef std::variant<PixelBufferTexture, GpuSurfaceTexture> TextureVariant;

class TextureRegistrar {
 public:
  virtual ~TextureRegistrar() = default;

  // Registers |texture|, which must stay alive until it is unregistered. Returns its id,
  // or -1 when the engine refused it.
  virtual int64_t RegisterTexture(TextureVariant* texture) = 0;

  // Tells the engine that a new frame is ready. False for an id that is not registered.
  virtual bool MarkTextureFrameAvailable(int64_t texture_id) = 0;

  // Unregisters a texture; |callback|, if set, runs once the engine no longer uses it,
  // after which the texture may be destroyed.
  virtual void UnregisterTexture(int64_t texture_id, std::function<void()> callback) = 0;

  // Unregisters a texture without saying when the engine lets go of it; true. Prefer
  // the form with a callback.
  virtual bool UnregisterTexture(int64_t texture_id) = 0;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_TEXTURE_REGISTRAR_H_
