#pragma once

#include <cstdint>
#include <memory>

#include "engine/Resources.h"
#include "rts/RTSObject.h"
#include "services/InputDoor.h"

namespace KwM::Game {
class Player;
class World;
}  // namespace KwM::Game

namespace Kw::Game {

class GameCamera;

// Turns the player's keys, mouse and pad into the local heroine's commands while she plays: the
// command slot, skills, attacks and traps once a frame, movement and aim once a fixed step.
class HeroineControl {
public:
    HeroineControl() = default;
    // The world and the camera outlive the control; either may be absent (a battle without a game).
    HeroineControl(KwM::Game::World* world, int32_t localPlayerNumber, std::shared_ptr<const GameCamera> camera);

    // The frame's command inputs: the slot chosen, the skills pushed, the attack pushed or held,
    // and with a trap slot or the sale chosen, the pushed attack places or sells a trap.
    void ReadCommands(const InputDoor::LayerInput& input, KwM::Game::Player& heroine) const;
    // One fixed step's movement, fast movement and aim.
    void Step(const InputDoor::LayerInput& input, KwM::Game::Player& heroine) const;

    // Reads the command-slot inputs: the pad's previous and next buttons cycle through the enabled
    // slots, the number keys 1-6 pick one; true when a selection was accepted (`slot` is then it).
    bool PollCommandButtons(const InputDoor::LayerInput& input, int32_t& slot) const;
    // The aim of this step: the right stick pushed nearly all the way, or (overriding it) towards
    // the mouse while the right button is held; (0, 0) for none.
    RTS::Vector2 UpdateAimDirection(const InputDoor::LayerInput& input, const KwM::Game::Player& heroine) const;
    // The ground point under a screen point (pixels of the 960 x 540 picture).
    RTS::Vector2 ScreenToField(eng::Vector2DF screen) const;

private:
    void PlaceTrap(KwM::Game::Player& heroine, int32_t trapSlot) const;

    KwM::Game::World* world_ = nullptr;
    int32_t localPlayerNumber_ = -1;
    std::shared_ptr<const GameCamera> camera_;
};

}  // namespace Kw::Game
