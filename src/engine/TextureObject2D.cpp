/*
 * Wraps a sprite made by the engine's factory and shares ownership of the texture it shows.
 */
#include "engine/TextureObject2D.h"

#include "engine/Engine.h"

namespace eng {

TextureObject2D::TextureObject2D() : TextureObject2D(Engine::Adopt(Engine::RequireFactory().CreateTextureObject2D())) {}

TextureObject2D::TextureObject2D(const std::shared_ptr<core::TextureObject2D>& coreObject) : DrawnObject2D(coreObject), core_(coreObject.get()) {}

void TextureObject2D::SetTexture(std::shared_ptr<core::Texture2D> texture)
{
    // Comes before the move, which would leave null to pass here.
    core_->SetTexture(texture.get());
    texture_ = std::move(texture);
}

}  // namespace eng
