/*
 * Blinks the prompt that starts a wave. Its picture is chosen once at set-up by the input device,
 * and each update decides from the world whether it shows.
 */
#include "battle/StartWaving_UI.h"

#include "model/client/Tutorial.h"
#include "model/client/World.h"
#include "model/common/GameState.h"
#include "services/InputDoor.h"

namespace Kw::Game {

void StartWaving_UI::SetUpOnHud(LayerUI&)
{
    const bool keyboard = InputDoor::PromptKind() == GamepadState::PromptKind::KeyboardMouse;
    SetTexture(eng::LoadTexture2D(keyboard ? u"UI/Battle/StartWaving_PC_Ja.png" : u"UI/Battle/StartWaving_PS_Ja.png"));
    SetPosition(480.0f, 80.0f);
    if (const auto& texture = GetTexture()) {
        SetCenterPosition(static_cast<float>(texture->GetSize().X) / 2.0f,
                          static_cast<float>(texture->GetSize().Y) / 2.0f);
    }
}

void StartWaving_UI::UpdateOnHud(LayerUI& hud)
{
    const KwM::Game::World* world = hud.GetWorld();
    // The null test must come first, as the later terms use the world. A waiting partner doesn't
    // hide the prompt, since the local player still has to press.
    const bool asking = world != nullptr && world->phase == KwM::Game::kStatePreparation &&
                        world->GetStartButtonState() != KwM::Game::World::kWaitingForPartner &&
                        world->TutorialAllows(KwM::Game::Tutorial::Hold::kWaveStart);
    // BlinkShown is reached only while asking holds, so frameCount_ stands still while the prompt
    // is hidden.
    SetIsDrawn(asking && BlinkShown(frameCount_));
}

}  // namespace Kw::Game
