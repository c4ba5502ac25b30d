/*
 * Keeps the external textures that plugins register, without drawing them. Registration checks the
 * descriptor and files it in the registrar's table under a new id; the later calls find the
 * texture by that id. Unregistering drops the entry and tells the owner at once.
 */
#include <flutter_texture_registrar.h>

#include "engine.h"

namespace {

bool IsUsableTexture(const FlutterDesktopTextureInfo& info) {
  switch (info.type) {
    case kFlutterDesktopPixelBufferTexture:
      return info.pixel_buffer_config.callback != nullptr;
    case kFlutterDesktopGpuSurfaceTexture: {
      const FlutterDesktopGpuSurfaceTextureConfig& config = info.gpu_surface_config;
      // The size is tested first, since a caller that states a smaller struct has not filled in
      // the whole config.
      return config.struct_size >= sizeof(FlutterDesktopGpuSurfaceTextureConfig) && config.callback != nullptr &&
             (config.type == kFlutterDesktopGpuSurfaceTypeDxgiSharedHandle ||
              config.type == kFlutterDesktopGpuSurfaceTypeD3d11Texture2D);
    }
  }
  return false;
}

}  // namespace

int64_t FlutterDesktopTextureRegistrarRegisterExternalTexture(FlutterDesktopTextureRegistrarRef texture_registrar,
                                                              const FlutterDesktopTextureInfo* info) {
  if (texture_registrar == nullptr || info == nullptr || !IsUsableTexture(*info)) {
    return -1;
  }
  // Counting up keeps the id of an unregistered texture from being handed out again; a refused
  // registration uses up no id.
  int64_t id = ++texture_registrar->last_id;
  texture_registrar->textures.emplace(id, *info);
  return id;
}

void FlutterDesktopTextureRegistrarUnregisterExternalTexture(FlutterDesktopTextureRegistrarRef texture_registrar,
                                                             int64_t texture_id, void (*callback)(void* user_data),
                                                             void* user_data) {
  if (texture_registrar != nullptr) {
    // An unknown id removes nothing, and the callback below still runs.
    texture_registrar->textures.erase(texture_id);
  }
  // Nothing renders the texture any more, so the owner may free it at once.
  if (callback != nullptr) {
    callback(user_data);
  }
}

bool FlutterDesktopTextureRegistrarMarkExternalTextureFrameAvailable(
    FlutterDesktopTextureRegistrarRef texture_registrar, int64_t texture_id) {
  // The new frame is not recorded; the answer just says whether the id is registered.
  return texture_registrar != nullptr && texture_registrar->textures.count(texture_id) != 0;
}
