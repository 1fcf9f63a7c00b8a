/*
 * Builds the pause menu from its layout and turns menu input into a selection and a push. SetUp
 * binds each button found to its handler and adds it to buttons_, and UpdateAfterObjects moves
 * through that list. Both handlers close the pause through the battle.
 */
#include "battle/PauseLayer.h"

#include <cstdio>

#include "battle/Battle.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "services/GameSound.h"
#include "widgets/MenuInput.h"
#include "widgets/MenuSound.h"

namespace Kw::Game {

void PauseLayer::SetUp()
{
    layout_.Read(kLayout, *this);
    layout_.AddButtons(*this);
    layout_.TellIfUnread(*this, [this] { OnReturnGame(); });
    const auto cursorSound = Scenes::LoadMenuSound(Scenes::kCursorInSound);
    // The order here is the order of buttons_, and so of the up and down movement. A button the
    // layout lacks is skipped, which shifts the later index down.
    const std::pair<const char16_t*, void (PauseLayer::*)()> kButtons[] = {
        {kReturnGame, &PauseLayer::OnReturnGame}, {kReturnSelect, &PauseLayer::OnReturnSelect}};
    for (const auto& [name, push] : kButtons) {
        const auto button = layout_.Button(name);
        if (!button) {
            std::fprintf(stderr, "pause menu: the layout has no button \"%s\"\n",
                         name == kReturnGame ? "ReturnGame" : "ReturnSelect");
            continue;
        }
        button->cursorSound = cursorSound;
        button->onPush = [this, push = push] { (this->*push)(); };
        buttons_.push_back(button);
    }
}

int32_t PauseLayer::SelectedIndex() const
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->IsSelected()) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void PauseLayer::UpdateAfterObjects()
{
    const auto count = static_cast<int32_t>(buttons_.size());
    // Leaving here also protects the remainders below from a division by zero.
    if (count == 0) {
        return;
    }
    if (Scenes::MenuInput::Up(GetInputPass())) {
        const int32_t selected = SelectedIndex();
        // With two buttons, no selection gives (1 + 2) % 2 = 1, the last; index 0 gives 1 and
        // index 1 gives 0.
        Select((count - 1 + (selected < 0 ? count : selected)) % count);
    }
    if (Scenes::MenuInput::Down(GetInputPass())) {
        // No selection is -1, so the sum is 0 and the first button is taken.
        Select((SelectedIndex() + 1) % count);
    }
    if (Scenes::MenuInput::Confirm(GetInputPass())) {
        if (const int32_t index = SelectedIndex(); index >= 0) {
            buttons_[static_cast<size_t>(index)]->Push();
        }
    }
}

void PauseLayer::Select(int32_t index)
{
    // Everything is deselected first, so one button at most stays selected when the cursor moves
    // onto the new one.
    for (const auto& button : buttons_) {
        button->Deselect();
    }
    const auto& button = buttons_[static_cast<size_t>(index)];
    Scenes::MoveCursorToCenter(*button);
    button->Select();
}

void PauseLayer::OnReturnGame()
{
    battle_->ClosePause();
    PlaySEFile(Scenes::kEnterTitleSound, 1.0f);
}

// The resume goes out before the return, so the server leaves its pause before it ends the stage.
void PauseLayer::OnReturnSelect()
{
    battle_->ClosePause();
    // Without a world there is nobody to send the return through, so only the pause closes.
    if (KwM::Game::World* world = battle_->GetFieldWorld()) {
        world->SendCommand(KwM::MakeReference<KwM::Game::Command_C2S_Return>());
    }
    PlaySEFile(u"SoundEffect/SelectUI/EnterTitle.wav", 1.0f);
}

}  // namespace Kw::Game
