#include "menu/Title.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/TransitionFade.h"
#include "menu/OptionLayer.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kLayout = u"UI/TitleUI.aip";
constexpr const char16_t* kDescriptionFont = u"Font/CommonSmall.aff";
constexpr const char16_t* kTitleMusic = u"BGM/Title.ogg";
constexpr const char16_t* kBackground = u"Background";
constexpr const char16_t* kInputDescription = u"Input_Description";
constexpr int32_t kBackgroundPriority = -10;
constexpr eng::Color kBandColor = eng::MakeColor(0, 0, 0, 160);
constexpr float kBandWidth = 960;
constexpr float kBandHeight = 50;
constexpr float kTextX = 400;
constexpr float kLeaveFadeSeconds = 1.0f;
constexpr float kReturnFadeSeconds = 0.5f;
constexpr double kSnowChance = 0.05;
constexpr float kSnowTop = -100;

// The four buttons in grid order, with the row of their description.
struct Entry {
    const char16_t* name;
    float y;
    const char16_t* description;
};
constexpr std::array<Entry, Title::kButtonCount> kEntries{{
    {u"Story", 325, u"ストーリーモードです。\n一人でゲームを遊びます。"},
    {u"Online", 375,
     u"オンラインモードです。複数人でゲームを遊びます。\nオンラインモードでステージをクリアしたとしても、次のステージに進めます。"},
    {u"Option", 430, u"オプションです。\n様々な設定を変更できます。"},
    {u"Exit", 485, u"ゲームを終了します。"},
}};

}  // namespace

void Title::SetUp()
{
    layer_ = std::make_shared<TitleLayer>();
    AddLayer(layer_);
    MakeDescriptions();
    grid_ = MakeButtonManager();
    grid_->Init(1, kButtonCount);
    ReadLayout();
    SetUpButtons();
    grid_->KeepSelection();
    PlayBGM(kTitleMusic, 0.0f, 1.0f);
}

void Title::MakeDescriptions()
{
    const auto font = eng::LoadFont(kDescriptionFont);
    for (size_t i = 0; i < kEntries.size(); ++i) {
        auto band = std::make_shared<eng::TextureObject2D>();
        band->SetSrc(0, 0, kBandWidth, kBandHeight);
        band->SetPosition(0, kEntries[i].y);
        band->SetColor(kBandColor);
        auto text = std::make_shared<eng::TextObject2D>();
        text->SetFont(font);
        text->SetText(kEntries[i].description);
        text->SetPosition(kTextX, kEntries[i].y);
        layer_->AddObject(band);
        layer_->AddObject(text);
        bands_[i] = std::move(band);
        texts_[i] = std::move(text);
    }
    HideDescriptions();
}

// The input help shows only once a gamepad has been seen.
void Title::ReadLayout()
{
    const bool gamepadSeen = InputDoor::PromptKind() == GamepadState::PromptKind::Gamepad;
    layout_.Read(kLayout, *layer_,
                 [gamepadSeen](const LayoutPicture& picture) { return picture.name != kInputDescription || gamepadSeen; });
    layout_.AddButtons(*layer_);
    // Nothing on the title leads anywhere without its buttons.
    layout_.TellIfUnread(*layer_, [] { eng::Engine::RequestClose(); });
    if (const auto background = layout_.Picture(kBackground)) {
        background->SetDrawingPriority(kBackgroundPriority);
    }
}

void Title::SetUpButtons()
{
    using Handler = void (Title::*)();
    constexpr std::array<Handler, kButtonCount> handlers{&Title::OnStory, &Title::OnOnline, &Title::OnOption,
                                                         &Title::OnExit};
    const auto cursorSound = LoadMenuSound(kCursorInSound);
    for (size_t i = 0; i < kEntries.size(); ++i) {
        const auto button = layout_.Button(kEntries[i].name);
        grid_->SetButton(button, 0, static_cast<int32_t>(i));
        if (!button) {
            continue;
        }
        buttons_.push_back(button);
        button->cursorSound = cursorSound;
        button->onPush = [this, handler = handlers[i]] { (this->*handler)(); };
        button->onSelect = [this, i] { ShowDescription(i); };
        // Only its own: the mouse moving straight onto the next button may select that one first.
        button->onDeselect = [this, i] { HideDescription(i); };
    }
}

void Title::ShowDescription(size_t index)
{
    HideDescriptions();
    bands_[index]->SetIsDrawn(true);
    texts_[index]->SetIsDrawn(true);
}

void Title::HideDescription(size_t index)
{
    bands_[index]->SetIsDrawn(false);
    texts_[index]->SetIsDrawn(false);
}

void Title::HideDescriptions()
{
    for (size_t i = 0; i < kEntries.size(); ++i) {
        HideDescription(i);
    }
}

// Under the options or a notice no title button shows as selected; the one that was is selected
// again when the title is on top once more.
void Title::UpdateAfterLayers()
{
    if (!InputDoor::IsTopLayer(*layer_)) {
        if (const int32_t selected = grid_->SelectedIndex(); selected >= 0) {
            startButton_ = selected;
            grid_->SelectAt(kNoButton);
        }
    } else if (!ShowNextPlayerNotice(*this)) {
        // The button the title comes back to is selected wherever the pointer rests: off the
        // buttons the pointer stays where it is, since the selection stays; on another button (left
        // there by the screen before, as a pad's moves leave it) it goes onto this one, so that
        // the hover does not take the selection back.
        if (const int32_t start = std::exchange(startButton_, kNoButton); start != kNoButton) {
            const int32_t hovered = grid_->SelectedIndex();
            if (hovered != start) {
                grid_->SelectAt(start, hovered >= 0);
            }
        }
        if (MenuInput::Up(layer_->GetInputPass())) {
            grid_->MoveUp();
        }
        if (MenuInput::Down(layer_->GetInputPass())) {
            grid_->MoveDown();
        }
        if (MenuInput::Confirm(layer_->GetInputPass())) {
            grid_->PushSelected();
        }
    }
    LetItSnow();
}

void Title::LetItSnow()
{
    if (static_cast<double>(random_.NextFraction()) >= kSnowChance) {
        return;
    }
    auto flake = MakeSnowObject(random_);
    flake->SetPosition(random_.NextFraction() * 800 + 50, kSnowTop);
    layer_->AddObject(flake);
}

// Story and Online leave the title for good: no button reacts any more while the fade runs, and
// none stays selected, so that no description lies under the next screen as the two fade.
void Title::LeaveFor(const SceneMaker& maker)
{
    if (!maker) {
        return;
    }
    for (const auto& button : buttons_) {
        button->enabled = false;
    }
    grid_->SelectAt(kNoButton);
    eng::Engine::ChangeSceneWithTransition(maker(), eng::MakeTransitionFade(kLeaveFadeSeconds, kLeaveFadeSeconds), true);
    PlayMenuSound(kEnterTitleSound);
    FadeOutBGM(kLeaveFadeSeconds);
}

void Title::OnStory() { LeaveFor(StageSelectMaker()); }

void Title::OnOnline() { LeaveFor(OnlineLoungeMaker()); }

void Title::OnOption()
{
    AddLayer(MakeOptionLayer());
    PlayMenuSound(kEnterTitleSound);
}

void Title::OnExit()
{
    eng::Engine::RequestClose();
    PlayMenuSound(kEnterTitleSound);
}

std::shared_ptr<Title> MakeTitleScene(int32_t selected)
{
    return std::make_shared<Title>(selected);
}

void ChangeToTitle(int32_t selected)
{
    eng::Engine::ChangeSceneWithTransition(MakeTitleScene(selected),
                                           eng::MakeTransitionFade(kReturnFadeSeconds, kReturnFadeSeconds), true);
}

}  // namespace Kw::Scenes
