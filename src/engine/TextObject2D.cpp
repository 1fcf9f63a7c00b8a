#include "engine/TextObject2D.h"

#include "engine/Engine.h"

namespace eng {

TextObject2D::TextObject2D() : core_(Engine::Adopt(Engine::RequireFactory().CreateTextObject2D())) {}

void TextObject2D::SetFont(std::shared_ptr<core::Font> font)
{
    core_->SetFont(font.get());
    font_ = std::move(font);
}

}  // namespace eng
