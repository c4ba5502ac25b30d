// The TextureRegistrar of a plugin registrar: a thin layer over the embedding's texture
// registrar.
#ifndef FLUTTER_CLIENT_WRAPPER_TEXTURE_REGISTRAR_IMPL_H_
#define FLUTTER_CLIENT_WRAPPER_TEXTURE_REGISTRAR_IMPL_H_

#include <flutter_texture_registrar.h>

#include <cstdint>
#include <functional>

#include "include/flutter/texture_registrar.h"

namespace flutter {

class TextureRegistrarImpl : public TextureRegistrar {
 public:
  // Borrows the embedding's texture registrar; a null one refuses every texture.
  explicit TextureRegistrarImpl(FlutterDesktopTextureRegistrarRef texture_registrar_ref);

  ~TextureRegistrarImpl() override;

  TextureRegistrarImpl(const TextureRegistrarImpl&) = delete;
  TextureRegistrarImpl& operator=(const TextureRegistrarImpl&) = delete;

  int64_t RegisterTexture(TextureVariant* texture) override;
  bool MarkTextureFrameAvailable(int64_t texture_id) override;
  void UnregisterTexture(int64_t texture_id, std::function<void()> callback) override;
  bool UnregisterTexture(int64_t texture_id) override;

 private:
  FlutterDesktopTextureRegistrarRef texture_registrar_ref_ = nullptr;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_TEXTURE_REGISTRAR_IMPL_H_
