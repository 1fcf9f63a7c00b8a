/*
 * Builds a message box out of a backdrop, a centred text and a close hint, and reports how it
 * ended. SetUp reads the message once, so a message assigned later does not reach the text. Each
 * frame the close inputs are checked after the objects' update; Close marks the box as answered
 * and disposes of it, and the callback waits for OnRelease, which reads that mark.
 */
#include "widgets/NewsLayer.h"

#include <algorithm>

#include "data/PlayerNotices.h"
#include "engine/Resources.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "services/InputDoor.h"
#include "widgets/MenuInput.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kFont = u"Font/ConversationUI.aff";
constexpr eng::Color kBackdropColor = eng::MakeColor(0, 0, 0, 200);
constexpr float kBackdropWidth = 960;
constexpr float kBackdropHeight = 544;
constexpr float kCentreX = 480;
constexpr float kCentreY = 270;
// The close hint ends this far from the right edge, however long the input's wording.
constexpr float kHintRight = 940;
constexpr float kHintY = 490;

std::u16string CloseHint()
{
    // Asked once per box, so the wording stays as it was if the player changes input device while
    // the box is open.
    return InputDoor::PromptKind() == GamepadState::PromptKind::KeyboardMouse ? u"右クリックで閉じる。"
                                                                              : u"×で閉じる。";
}

}  // namespace

void AddBackdrop(eng::Layer2D& layer)
{
    auto backdrop = std::make_shared<eng::TextureObject2D>();
    backdrop->SetSrc(0, 0, kBackdropWidth, kBackdropHeight);
    backdrop->SetColor(kBackdropColor);
    layer.AddObject(backdrop);
}

std::shared_ptr<eng::TextObject2D> MakeCentredText(const std::u16string& message)
{
    const auto font = eng::LoadFont(kFont);
    // The message is measured as one block, so several lines are centred together.
    eng::core::Vector2DI size{};
    if (font) {
        size = font->CalcTextureSize(message, eng::core::WritingDirection::Horizontal);
    }
    auto text = std::make_shared<eng::TextObject2D>();
    // A block of 200 by 40 is placed at 380, 250, which puts its middle on 480, 270. Without a
    // font the size stays zero and the text's origin lies on the centre itself.
    text->SetPosition(kCentreX - size.X / 2.0f, kCentreY - size.Y / 2.0f);
    text->SetFont(font);
    text->SetText(message);
    return text;
}

void NewsLayer::SetUp()
{
    AddBackdrop(*this);
    auto text = MakeCentredText(message);
    const auto font = eng::LoadFont(kFont);
    const std::u16string hintText = CloseHint();
    const float hintWidth =
        font ? static_cast<float>(font->CalcTextureSize(hintText, eng::core::WritingDirection::Horizontal).X) : 0.0f;
    auto hint = std::make_shared<eng::TextObject2D>();
    // The position is the left edge, so the measured width is taken off: a hint 140 wide starts at
    // 800.
    hint->SetPosition(kHintRight - hintWidth, kHintY);
    hint->SetFont(font);
    hint->SetText(hintText);
    AddObject(text);
    AddObject(hint);
}

void NewsLayer::UpdateAfterObjects()
{
    if (CloseAsked()) {
        Close();
    }
}

bool NewsLayer::CloseAsked() const
{
    return MenuInput::RightClick(GetInputPass()) || MenuInput::Cancel(GetInputPass());
}

void NewsLayer::Close()
{
    if (!closing_) {
        // The mark must be set before Dispose, because OnRelease runs the callback only when it
        // finds it set.
        closing_ = true;
        Dispose();
    }
}

// Closing is the player's answer: a box that goes with its scene (a change of scene, the game shut
// down) answers nothing, and its scene may already be gone.
void NewsLayer::OnRelease()
{
    if (closing_ && onClose) {
        onClose();
    }
}

std::shared_ptr<NewsLayer> ShowMessageLayer()
{
    return std::make_shared<NewsLayer>();
}

bool IsMessageOpen(const eng::Scene& scene)
{
    return std::ranges::any_of(scene.GetLayers(), [](const std::shared_ptr<eng::Layer>& layer) {
        // A disposed box can still be in the list, so being alive is checked as well as the type.
        return layer->GetIsAlive() && dynamic_cast<const NewsLayer*>(layer.get()) != nullptr;
    });
}

bool ShowNextPlayerNotice(eng::Scene& scene)
{
    auto text = PlayerNotices::TakeNext();
    // Nothing is created when no notice waits; one that was taken is moved into the box before the
    // scene gets it.
    if (!text) {
        return false;
    }
    auto layer = ShowMessageLayer();
    layer->message = std::move(*text);
    scene.AddLayer(layer);
    return true;
}

}  // namespace Kw::Scenes
