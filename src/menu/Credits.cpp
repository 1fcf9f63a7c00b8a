/*
 * Rolls two columns of text, roles and names, up the screen side by side and leaves for the title
 * at a set frame count. The scene only adds its layer. The layer's set-up builds both columns at
 * the bottom edge and derives one speed from the height of the names, and each update then places
 * both columns from the frame counter.
 */
#include "menu/Credits.h"

#include "data/CreditsTable.h"
#include "engine/Resources.h"
#include "menu/Title.h"
#include "services/GameSound.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kStaffRollFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kEndingMusic = u"BGM/Ending.ogg";
constexpr float kScreenHeight = 540;
constexpr float kRollSetUpX = 10;
constexpr float kNameSetUpX = 410;
constexpr float kRollX = 50;
constexpr float kNameX = 460;

std::shared_ptr<eng::TextObject2D> MakeColumn(const std::shared_ptr<eng::Font>& font, const std::u16string& text, float x)
{
    auto column = std::make_shared<eng::TextObject2D>();
    column->SetText(text);
    column->SetFont(font);
    column->SetPosition(x, kScreenHeight);
    return column;
}

}  // namespace

void Credits::SetUp()
{
    AddLayer(std::make_shared<CreditsLayer>());
}

// The name column rises by its own height plus the screen's over the whole roll.
void CreditsLayer::SetUp()
{
    model_ = std::make_shared<KwM::Scenes::CreditsModel>();
    const auto font = eng::LoadFont(kStaffRollFont);
    rollText_ = MakeColumn(font, ::Credits::BuildRollText(), kRollSetUpX);
    nameText_ = MakeColumn(font, ::Credits::BuildNameText(), kNameSetUpX);
    AddObject(rollText_);
    AddObject(nameText_);
    const float height =
        font ? static_cast<float>(font->CalcTextureSize(nameText_->GetText(), eng::core::WritingDirection::Horizontal).Y)
             : 0.0f;
    // A name column 3060 high gives (3060 + 540) / 3600 = 1 pixel a frame, so at frame 3600 its
    // top is at -3060 and its end has just left the screen.
    scrollSpeed_ = (height + kScreenHeight) / kDuration;
    PlayBGM(kEndingMusic, 0.0f, 1.0f);
}

// The roll goes on scrolling while the fade to the title runs.
void CreditsLayer::UpdateAfterObjects()
{
    const float y = kScreenHeight - static_cast<float>(counter_) * scrollSpeed_;
    rollText_->SetPosition(kRollX, y);
    nameText_->SetPosition(kNameX, y);
    // The counter equals this value in one update only, so the title is asked for once although
    // the roll goes on.
    if (counter_ == kDuration) {
        ChangeToTitle(Title::kStory);
        FadeOutBGM(kMusicFadeSeconds);
    }
    ++counter_;
}

std::shared_ptr<Credits> MakeCreditsScene()
{
    return std::make_shared<Credits>();
}

}  // namespace Kw::Scenes
