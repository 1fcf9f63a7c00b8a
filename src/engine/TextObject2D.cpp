/*
 * Wraps a text object made by the engine's factory and shares ownership of its font.
 */
#include "engine/TextObject2D.h"

#include "engine/Engine.h"

namespace eng {

TextObject2D::TextObject2D() : TextObject2D(Engine::Adopt(Engine::RequireFactory().CreateTextObject2D())) {}

TextObject2D::TextObject2D(const std::shared_ptr<core::TextObject2D>& coreObject) : DrawnObject2D(coreObject), core_(coreObject.get()) {}

void TextObject2D::SetFont(std::shared_ptr<core::Font> font)
{
    // Comes before the move, which leaves `font` empty.
    core_->SetFont(font.get());
    font_ = std::move(font);
}

}  // namespace eng
