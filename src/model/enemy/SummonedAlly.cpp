/*
 * Sets up units called by a heroine, fells them on a state change, and lets their client half look
 * up the caller's levels and add shots.
 */
#include "model/enemy/SummonedAlly.h"

#include <cmath>

#include "model/client/World.h"

namespace KwM::Enemy {

float SummonedHp(float tableHp, int32_t summonLevel)
{
    // The fraction goes before the growth: 100.7 at level 2 gives 120.
    return (1.0f + 0.1f * static_cast<float>(summonLevel)) * std::trunc(tableHp);
}

ServerSummonedAlly::ServerSummonedAlly(std::string_view prefix, int32_t owner, int32_t summonLevel)
    : ServerEnemy(prefix)
{
    hp = maxHp = SummonedHp(maxHp, summonLevel);
    ownerPlayerNumber = owner;
    hostile = false;
    homeSide = false;
    canBeTurned = false;
    countsForWave = false;
}

void ServerSummonedAlly::OnStateChanged()
{
    // A unit already down takes no second fatal hit.
    if (hp <= 0.0f) return;
    // All of it, a fraction left by scaled damage included, so that it surely falls.
    Game::DamageInfo all;
    all.attack = Game::TruncateToInt32(std::ceil(hp));
    Damage(true, -1, fieldNumber, all);
}

int32_t ClientSummonedAlly::OwnerLevel(int32_t type) const
{
    const Game::World* world = GetWorld();
    const Game::World::Field* field = world != nullptr ? world->GetField(0) : nullptr;
    if (field == nullptr || ownerPlayerNumber < 0) return 0;
    // The counters lie in one row per player: player 2, type 1 reads index 2 x kPowerUpSlots + 1.
    // An index past the end gives level 0.
    const size_t counter = static_cast<size_t>(ownerPlayerNumber) * Game::World::kPowerUpSlots + static_cast<size_t>(type);
    return counter < field->powerUpCounters.size() ? field->powerUpCounters[counter] : 0;
}

void ClientSummonedAlly::Add(Game::ClientBullet& bullet, float fromX, float fromY, float fromZ)
{
    Game::World* world = GetWorld();
    if (world == nullptr) return;
    world->PutAt(bullet, fromX, fromY, fromZ);
    world->AddObject(&bullet, 0);
}

}  // namespace KwM::Enemy
