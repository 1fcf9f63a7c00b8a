/*
 * Runs the scene between stage choice and battle. SetUp looks for a session with a world once and
 * keeps the answer in hasGame_: with one it builds the picture, controls and hint, without one it
 * heads back to the stage select. UpdateBeforeLayers then runs every frame, updating whichever
 * sessions exist before it decides on the battle, so session state is current by then. The change
 * to the battle goes through ChangeToBattle, whose battle_ pointer also marks that the change has
 * begun.
 */
#include "battle/Loading.h"

#include <cstdio>

#include "battle/Battle.h"
#include "battle/BattleExits.h"
#include "data/TextTable.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"
#include "engine/TransitionFade.h"
#include "model/stage/Stage.h"
#include "services/InputDoor.h"
#include "session/SceneGameClient.h"
#include "session/SessionSlots.h"

namespace Kw::Game {

namespace {

using eng::core::ButtonState;

constexpr float kFadeSeconds = 0.5f;
constexpr const char16_t* kFont = u"Font/ConversationUI.aff";
constexpr const char16_t* kHintHeader = u"ステージのヒント";
constexpr const char16_t* kNoGameMessage = u"ゲームを開始できませんでした。";
// The controls' right edge and top.
constexpr float kControlsRight = 920.0f;
constexpr float kControlsTop = 500.0f;
constexpr float kHintLineSpacing = -5.0f;

std::shared_ptr<eng::TextObject2D> MakeText(const std::shared_ptr<eng::Font>& font, const std::u16string& text, float x,
                                            float y)
{
    auto object = std::make_shared<eng::TextObject2D>();
    object->SetFont(font);
    object->SetText(text);
    object->SetPosition(x, y);
    return object;
}

// Only the Push state counts, so a button already held down when the scene appears does not
// confirm.
bool ConfirmPushed(const eng::InputPass& screen)
{
    const InputDoor::LayerInput input = InputDoor::For(screen);
    return input.MouseRight() == ButtonState::Push ||
           input.Pad(static_cast<int32_t>(eng::core::PadButton::East)) == ButtonState::Push ||
           input.Key(eng::core::Keys::Enter) == ButtonState::Push;
}

}  // namespace

void FlashingComponent::OnUpdate()
{
    if (const auto owner = GetOwner()) {
        // Frame 30 is still drawn, frame 31 is hidden, and frame 60 wraps to 0 and is drawn again.
        owner->SetIsDrawn(frame_ % kPeriod <= kLastDrawnFrame);
    }
    ++frame_;
}

Loading::Loading(KwM::Scenes::SceneGameClient* session) : session_(session) {}

std::shared_ptr<Battle> Loading::MakeBattle()
{
    return std::make_shared<Battle>(*session_);
}

bool Loading::IsOnlineGame() const
{
    return KwM::Scenes::IsOnlineOnly();
}

void Loading::SetUp()
{
    screen_ = std::make_shared<Scenes::SceneInputLayer>();
    AddLayer(screen_);
    // A session can exist without a world, so both are checked. Later code uses session_ only when
    // hasGame_ is true, which is what keeps a null session from being dereferenced.
    hasGame_ = session_ != nullptr && session_->GetWorld() != nullptr;
    if (!hasGame_) {
        std::fprintf(stderr, "loading: there is no game to load\n");
        ReturnToStageSelect();
        return;
    }
    ShowScreen(*screen_);
}

void Loading::ShowScreen(eng::Layer2D& layer)
{
    const KwM::Scenes::OnlineRoomModel& room = session_->GetRoom();
    const auto route = static_cast<char16_t>(room.routeLetter);
    const int32_t chapter = room.chapter;

    auto place = std::make_shared<eng::TextureObject2D>();
    place->SetTexture(
        eng::LoadTexture2D(u"UI/Loading/" + KwM::Game::Common::Stage::GetLoadingImageKey(route, chapter) + u".png"));
    place->SetPosition(0, 0);
    layer.AddObject(place);

    const bool gamepad = InputDoor::PromptKind() == GamepadState::PromptKind::Gamepad;
    auto controls = std::make_shared<eng::TextureObject2D>();
    const auto controlsPicture = eng::LoadTexture2D(gamepad ? u"UI/Loading/Loading_Description_PS_Jp.png"
                                                            : u"UI/Loading/Loading_Description_PC_Jp.png");
    controls->SetTexture(controlsPicture);
    // The picture is aligned by its right edge, so its width must be known first: 400 pixels wide
    // puts the left edge at 920 - 400 = 520. A picture that failed to load counts as width 0.
    const float width = controlsPicture ? static_cast<float>(controlsPicture->GetSize().X) : 0.0f;
    controls->SetPosition(kControlsRight - width, kControlsTop);
    controls->AddComponent(std::make_shared<FlashingComponent>(), kFlashingKey);
    layer.AddObject(controls);

    const auto font = eng::LoadFont(kFont);
    layer.AddObject(MakeText(font, kHintHeader, 10, 445));
    auto hint = MakeText(font, TextTable::Instance().GetStageHint(route, chapter), 20, 470);
    hint->SetLineSpacing(kHintLineSpacing);
    layer.AddObject(hint);
}

// Without a game (the session did not start or has gone) there is nothing to load: a message says
// so and the player goes back to choose again.
void Loading::ReturnToStageSelect()
{
    // The callback captures this scene, so it may run only while the scene lives. returning_ lets
    // the first call through and ignores repeats, so the scene change is requested once.
    const auto back = [this] {
        if (!returning_) {
            returning_ = true;
            ChangeToMadeScene(GetBattleExits().stageSelect, kFadeSeconds, kFadeSeconds, "stage select");
        }
    };
    const BattleExits& exits = GetBattleExits();
    // With no message layer to show, the return starts at once instead of waiting for the player
    // to answer.
    auto message = exits.messageLayer ? exits.messageLayer(kNoGameMessage, back) : nullptr;
    if (message) {
        AddLayer(message);
    } else {
        back();
    }
}

void Loading::UpdateBeforeLayers()
{
    // Sessions are updated even when hasGame_ is false, so they keep running while the message is
    // up.
    if (auto* offline = KwM::Scenes::GetOfflineSession()) {
        offline->Update();
    }
    if (auto* online = KwM::Scenes::GetOnlineSession()) {
        online->Update();
    }
    if (hasGame_) {
        if (IsOnlineGame()) {
            ChangeToBattle();
        } else {
            // The flag is tested before this frame's input is read, so a confirm in frame 10
            // starts the battle in frame 11. Once set it stays set, whatever the buttons do
            // afterwards.
            if (confirmed_) {
                ChangeToBattle();
            }
            confirmed_ = confirmed_ || ConfirmPushed(screen_->GetInputPass());
        }
        // Depends on the frame count alone, not on the confirmation. The equality test makes it go
        // out once, since frame_ only grows.
        if (frame_ == kFinishLoadingFrame) {
            session_->SendFinishLoading();
        }
    }
    ++frame_;
}

void Loading::ChangeToBattle()
{
    // Called again each frame while this scene still updates during the fade, so an existing
    // battle must end the call here. Otherwise a second battle would be made and another
    // transition requested.
    if (battle_) {
        return;
    }
    battle_ = MakeBattle();
    eng::Engine::ChangeSceneWithTransition(battle_, eng::MakeTransitionFade(kFadeSeconds, kFadeSeconds), true);
}

}  // namespace Kw::Game
