#include "engine/TextureObject2D.h"

#include "engine/Engine.h"

namespace eng {

TextureObject2D::TextureObject2D() : core_(Engine::Adopt(Engine::RequireFactory().CreateTextureObject2D())) {}

void TextureObject2D::SetTexture(std::shared_ptr<core::Texture2D> texture)
{
    core_->SetTexture(texture.get());
    texture_ = std::move(texture);
}

}  // namespace eng
