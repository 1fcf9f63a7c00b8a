#include "battle/GameResultScore_UI.h"

#include "battle/FloatingText.h"
#include "engine/Resources.h"
#include "engine/core/Graphics.h"

namespace Kw::Game {

void GameResultScore_UI::SetUp()
{
    SetFont(eng::LoadFont(u"Font/ConversationUI.aff"));
    SetDrawingPriority(1);
}

void GameResultScore_UI::OnUpdate()
{
    // Compared as a difference, so that a score near the largest int cannot overflow the count.
    shown_ = score_ - shown_ <= kStep ? score_ : shown_ + kStep;
    SetText(DecimalText(shown_));
    eng::core::Vector2DI size{};
    if (const auto& font = GetFont()) {
        size = font->CalcTextureSize(GetText(), eng::core::WritingDirection::Horizontal);
    }
    SetPosition(480.0f - static_cast<float>(size.X) / 2.0f, 400.0f - static_cast<float>(size.Y) / 2.0f);
}

}  // namespace Kw::Game
