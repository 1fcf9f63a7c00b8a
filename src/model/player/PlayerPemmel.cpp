/*
 * Makes Pemmel's dolls shoot along with her. For each normal shot, CreateBullet looks through the
 * bullets of her field, adds a shot to the world for each doll she owns, and returns her own.
 */
#include "model/player/PlayerPemmel.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "model/client/World.h"

namespace KwM::Player {

void PlayerPemmelBulletSub1::Update()
{
    // If the world or the heroine is not found, the doll keeps its last direction.
    if (const Game::World* world = GetWorld()) {
        if (const Game::Player* heroine = world->FindPlayer(ownerPlayerNumber)) {
            directionX = heroine->facingX;
            directionZ = heroine->facingZ;
        }
    }
    ClientBullet::Update();
}

PlayerPemmel::PlayerPemmel() : ClientHeroine("PlayerPemmel")
{
    MarkCircle(1);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* PlayerPemmel::CreateBullet(int32_t type, int32_t level)
{
    Game::World* world = GetWorld();
    if (type != 0 || world == nullptr) return nullptr;
    // Copied: the dolls' shots join the same group.
    std::vector<ReferencePtr<Game::Object>> bullets;
    // Without a field the list stays empty and she still fires her own shot.
    if (const Game::World::Field* field = world->GetField(fieldNumber)) bullets = field->Group(Game::kObjectBullet);
    for (const ReferencePtr<Game::Object>& object : bullets) {
        const auto* doll = dynamic_cast<const PlayerPemmelBulletSub1*>(object.get());
        // Other players' dolls are in the same group, so the owner must match.
        if (doll != nullptr && doll->ownerPlayerNumber == playerNumber) ShootFromDoll(*doll, level);
    }
    return new PlayerPemmelBullet(Set(0), level);
}

// Along her aim turned by this client's own spread, from DistanceForward ahead of the doll.
void PlayerPemmel::ShootFromDoll(const Game::ClientBaseBullet& doll, int32_t level)
{
    Game::World& world = *GetWorld();
    const Game::BulletParameter& set = Set(0);
    const float spread = static_cast<float>(world.random.Next()) / static_cast<float>(Game::Rand15::kMax);
    // The draw is stretched to both sides of her aim: 0.75 with an angle of 10 gives (1.5 - 1) x
    // 10, or 5 degrees.
    const float degrees =
        std::atan2(facingZ, facingX) * 180.0f / std::numbers::pi_v<float> + (2.0f * spread - 1.0f) * set.angle;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const ReferencePtr<PlayerPemmelBullet> shot = MakeReference<PlayerPemmelBullet>(set, level);
    shot->directionX = std::cos(radians);
    shot->directionZ = std::sin(radians);
    // The shot's height offset uses the heroine's height, not the doll's.
    world.PutAt(*shot, doll.x + set.distanceForward * shot->directionX, doll.y + 0.75f * height,
                doll.z + set.distanceForward * shot->directionZ);
    // CreateBullet returns only her own shot, so owner and field are set here.
    shot->ownerPlayerNumber = playerNumber;
    shot->fieldNumber = fieldNumber;
    world.AddObject(shot.get(), fieldNumber);
}

}  // namespace KwM::Player
