/*
 * Shows one of two co-op banners by the world's start button state. Each update hides the banner
 * or picks its picture, and shownState_ remembers the last state so that a change restarts the
 * blink.
 */
#include "battle/StartWavingWaiting_UI.h"

#include "model/client/World.h"
#include "model/common/GameState.h"

namespace Kw::Game {

void StartWavingWaiting_UI::SetUpOnHud(LayerUI&)
{
    waitMe_ = eng::LoadTexture2D(u"UI/Battle/StartWaving_WaitMe_Ja.png");
    waitYou_ = eng::LoadTexture2D(u"UI/Battle/StartWaving_WaitYou_Ja.png");
    SetTexture(waitMe_);
    SetPosition(480.0f, 120.0f);
    // The centre needs the picture's size, so it is set only when the picture loaded.
    if (waitMe_) {
        SetCenterPosition(static_cast<float>(waitMe_->GetSize().X) / 2.0f,
                          static_cast<float>(waitMe_->GetSize().Y) / 2.0f);
    }
}

void StartWavingWaiting_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::World* world = hud.GetWorld();
    // No world, or a phase other than the preparation, counts as state 0 and hides the banner.
    const uint8_t state =
        world != nullptr && world->phase == KwM::Game::kStatePreparation ? world->GetStartButtonState() : 0;
    if (state != KwM::Game::World::kPartnerWaits && state != KwM::Game::World::kWaitingForPartner) {
        SetIsDrawn(false);
        // Forgetting the state makes the same banner start in its shown half when it returns.
        shownState_ = 0;
        return;
    }
    // The word answers a press at once, in the shown half of its blink, rather than a second later.
    if (state != shownState_) {
        frameCount_ = kBlinkFirstShown;
        shownState_ = state;
    }
    SetTexture(state == KwM::Game::World::kPartnerWaits ? waitMe_ : waitYou_);
    SetIsDrawn(BlinkShown(frameCount_));
}

}  // namespace Kw::Game
