// External textures: frames that a plugin produces and the engine composites into the
// view, as pixel buffers or GPU surfaces.
#ifndef EMBEDDING_C_API_FLUTTER_TEXTURE_REGISTRAR_H_
#define EMBEDDING_C_API_FLUTTER_TEXTURE_REGISTRAR_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "flutter_export.h"

#if defined(__cplusplus)
extern "C" {
#endif

typedef struct FlutterDesktopTextureRegistrar* FlutterDesktopTextureRegistrarRef;

typedef enum {
  kFlutterDesktopPixelBufferTexture,
  kFlutterDesktopGpuSurfaceTexture,
} FlutterDesktopTextureType;

typedef enum {
  kFlutterDesktopGpuSurfaceTypeNone,
  // A DXGI shared handle of a texture.
  kFlutterDesktopGpuSurfaceTypeDxgiSharedHandle,
  // An ID3D11Texture2D pointer.
  kFlutterDesktopGpuSurfaceTypeD3d11Texture2D,
} FlutterDesktopGpuSurfaceType;

typedef enum {
  kFlutterDesktopPixelFormatNone,
  kFlutterDesktopPixelFormatRGBA8888,
  kFlutterDesktopPixelFormatBGRA8888,
} FlutterDesktopPixelFormat;

// One frame of a pixel-buffer texture: |width| x |height| RGBA pixels.
typedef struct {
  const uint8_t* buffer;
  size_t width;
  size_t height;
  // Called, when set, once the engine no longer reads |buffer|.
  void (*release_callback)(void* release_context);
  void* release_context;
} FlutterDesktopPixelBuffer;

// One frame of a GPU-surface texture.
typedef struct {
  // sizeof(FlutterDesktopGpuSurfaceDescriptor).
  size_t struct_size;
  // A handle or pointer as the surface type says.
  void* handle;
  size_t width;
  size_t height;
  size_t visible_width;
  size_t visible_height;
  FlutterDesktopPixelFormat format;
  void (*release_callback)(void* release_context);
  void* release_context;
} FlutterDesktopGpuSurfaceDescriptor;

// Asked for the next frame at the given size; null when there is none.
typedef const FlutterDesktopPixelBuffer* (*FlutterDesktopPixelBufferTextureCallback)(size_t width,
                                                                                    size_t height,
                                                                                    void* user_data);

typedef const FlutterDesktopGpuSurfaceDescriptor* (*FlutterDesktopGpuSurfaceTextureCallback)(
    size_t width,
    size_t height,
    void* user_data);

typedef struct {
  FlutterDesktopPixelBufferTextureCallback callback;
  void* user_data;
} FlutterDesktopPixelBufferTextureConfig;

typedef struct {
  // sizeof(FlutterDesktopGpuSurfaceTextureConfig).
  size_t struct_size;
  FlutterDesktopGpuSurfaceType type;
  FlutterDesktopGpuSurfaceTextureCallback callback;
  void* user_data;
} FlutterDesktopGpuSurfaceTextureConfig;

typedef struct {
  FlutterDesktopTextureType type;
  union {
    FlutterDesktopPixelBufferTextureConfig pixel_buffer_config;
    FlutterDesktopGpuSurfaceTextureConfig gpu_surface_config;
  };
} FlutterDesktopTextureInfo;

// Registers a texture. Returns its id, or -1 when |info| is not a usable texture.
FLUTTER_EXPORT int64_t FlutterDesktopTextureRegistrarRegisterExternalTexture(
    FlutterDesktopTextureRegistrarRef texture_registrar,
    const FlutterDesktopTextureInfo* info);

// Unregisters a texture; |callback|, when set, is called with |user_data| once the
// engine no longer uses it, also for an id that is not registered.
FLUTTER_EXPORT void FlutterDesktopTextureRegistrarUnregisterExternalTexture(
    FlutterDesktopTextureRegistrarRef texture_registrar,
    int64_t texture_id,
    void (*callback)(void* user_data),
    void* user_data);

// Tells the engine that a new frame of the texture is ready. False for an id that is
// not registered.
FLUTTER_EXPORT bool FlutterDesktopTextureRegistrarMarkExternalTextureFrameAvailable(
    FlutterDesktopTextureRegistrarRef texture_registrar,
    int64_t texture_id);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // EMBEDDING_C_API_FLUTTER_TEXTURE_REGISTRAR_H_
