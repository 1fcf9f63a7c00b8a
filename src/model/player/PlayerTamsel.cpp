/*
 * Sets a heroine's starting MP and aim guides and makes her normal shot; other attack types get no
 * bullet here.
 */
#include "model/player/PlayerTamsel.h"

namespace KwM::Player {
namespace {

constexpr float kTamselSpellGuideRadius = 32.0f;

}  // namespace

PlayerTamsel::PlayerTamsel() : ClientHeroine("PlayerTamsel")
{
    // Runs after the base constructor, so this zero is the value that stands.
    mp = 0.0f;
    MarkCircle(1);
    aimGuides[2] = {.shape = Game::AimGuide::kCircle, .forwardDistance = Set(1).distanceForward, .radius = Set(2).radius};
    aimGuides[3] = {.shape = Game::AimGuide::kCircle, .forwardDistance = 0.0f, .radius = kTamselSpellGuideRadius};
}

Game::ClientBullet* PlayerTamsel::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerTamselBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
