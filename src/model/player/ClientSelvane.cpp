/*
 * Sets up a heroine whose normal attack puts three shots into the world itself, and an effect that
 * speeds up two of her cool-downs. CreateBullet returns null even when it succeeds, so its result
 * does not show whether shots were made.
 */
#include "model/player/ClientSelvane.h"

#include <algorithm>
#include <cmath>

#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/common/Angles.h"

namespace KwM::Player {
namespace {

constexpr float kSelvaneSpellGuideRadius = 32.0f;
constexpr float kShotHeight = 0.75f;  // of her height

}  // namespace

void ClientSelvaneSpellAffecter::Apply(Game::Charactor& character)
{
    auto* heroine = dynamic_cast<Game::Player*>(&character);
    if (heroine == nullptr) return;
    // Stops at zero: a cool-down of 12 becomes 7, then 2, then 0, besides the usual countdown.
    for (const int32_t skill : {1, 2}) heroine->coolDowns[skill] = std::max(heroine->coolDowns[skill] - kExtraCoolDown, 0);
}

ClientSelvane::ClientSelvane() : ClientHeroine("PlayerSelvane")
{
    MarkRectangle(1, true);
    MarkCircle(2);
    aimGuides[3] = {.shape = Game::AimGuide::kCircle, .forwardDistance = 0.0f, .radius = kSelvaneSpellGuideRadius};
    // Replaces the normal attack's total set by the base constructor and adds the Spell's, which
    // the base leaves out.
    coolDownMaxima[0] = 0;
    coolDownMaxima[3] = Game::TruncateToInt32(Set(3).coolTime);
}

Game::ClientBullet* ClientSelvane::CreateBullet(int32_t type, int32_t level)
{
    Game::World* world = GetWorld();
    if (type != 0 || world == nullptr) return nullptr;
    const float facing = std::atan2(facingZ, facingX);
    for (int32_t shot = 0; shot < kFanShots; ++shot) {
        // The middle shot, index 1, flies along her facing. With an Ex1 of 15 the three leave at
        // -15, 0 and +15 degrees from it.
        const float angle = facing + static_cast<float>(shot - 1) * Set(0).ex1 * Game::kDegreesToRadians;
        const auto bullet = MakeReference<ClientSelvaneBullet>(Set(0), level);
        bullet->directionX = std::cos(angle);
        bullet->directionZ = std::sin(angle);
        world->PutAt(*bullet, x, y + kShotHeight * height, z);
        // Her own client reports the fan's hits, as it does every heroine's shots.
        bullet->ownerPlayerNumber = playerNumber;
        // Direction, position and owner are all set before the shot joins the world.
        world->AddObject(bullet.get(), 0);
    }
    return nullptr;
}

}  // namespace KwM::Player
