/*
 * Builds a scene with a single text object, centred by measuring the title with the font it is
 * drawn in.
 */
#include "app/shell/PlaceholderScene.h"

#include "app/shell/GameShell.h"
#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "engine/TextObject2D.h"

namespace {

constexpr const char16_t* kTitleFont = u"Font/ConversationUI.aff";

}  // namespace

void PlaceholderScene::SetUp()
{
    const auto layer = eng::MakeLayer2D();
    AddLayer(layer);
    auto title = std::make_shared<eng::TextObject2D>();
    title->SetFont(eng::LoadFont(kTitleFont));
    title->SetText(kGameTitle);
    title->SetWritingDirection(eng::core::WritingDirection::Horizontal);
    eng::core::Vector2DI size{};
    // Without a font the size stays 0 by 0, and the title's position is then the exact screen
    // centre.
    if (const auto& font = title->GetFont()) {
        size = font->CalcTextureSize(kGameTitle, eng::core::WritingDirection::Horizontal);
    }
    // A title 300 wide and 40 high starts 150 left of and 20 above the centre.
    title->SetPosition((eng::core::kScreenWidth - size.X) / 2.0f, (eng::core::kScreenHeight - size.Y) / 2.0f);
    layer->AddObject(title);
}

std::shared_ptr<eng::Scene> MakePlaceholderScene()
{
    return std::make_shared<PlaceholderScene>();
}
