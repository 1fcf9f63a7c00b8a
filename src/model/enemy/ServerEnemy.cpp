#include "model/enemy/ServerEnemy.h"

#include <cmath>
#include <string>

#include "model/common/CollisionGroups.h"
#include "model/server/SWorld.h"

namespace KwM::Enemy {
namespace {

constexpr const char* kSetSuffixes[Game::SEnemy::kSlotCount] = {"_Bullet", "_Bullet_Sub1", "_Bullet_Sub2",
                                                                "_Bullet_Spell"};
// The path layer on which barricades are not marked (layer 0 has them, flying bodies use layer 2).
constexpr int32_t kLayerWithoutBarricades = 1;

}  // namespace

ServerEnemy::ServerEnemy(std::string_view prefix, const EnemyKeys& keys) : prefix_(prefix)
{
    using Game::ReadParameter;
    hp = maxHp = ReadParameter(prefix, u"_HP");
    baseSpeed = ReadParameter(prefix, u"_Speed");
    if (keys.attackingSpeed) chaseSpeed = ReadParameter(prefix, u"_AttackingSpeed");
    money = Game::TruncateToInt32(ReadParameter(prefix, u"_Money"));
    spellPoints = ReadParameter(prefix, u"_SpellPoint");
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if ((keys.sets >> slot & 1) != 0) bullets[static_cast<size_t>(slot)].Load(std::string(prefix) + kSetSuffixes[slot]);
    }
    if (keys.radii) {
        searchRadius = ReadParameter(prefix, u"_SearchingRadius");
        attackRadius = ReadParameter(prefix, u"_AttackingRadius");
    }
}

void ServerEnemy::SetLevel(int32_t value)
{
    level = value;
    if (GetLevelRule() != LevelRule::kWave) return;
    const float tableHp = Game::ReadParameter(prefix_, u"_HP");
    baseSpeed = Game::ReadParameter(prefix_, u"_Speed");
    money = Game::TruncateToInt32(Game::ReadParameter(prefix_, u"_Money"));
    hp = std::trunc((static_cast<float>(value - 1) * 0.1f + 1.0f) * std::trunc(tableHp));
}

void ServerEnemy::CreateBody()
{
    Game::SEnemy::CreateBody();
    if (!passesTraps || flying || body == nullptr) return;
    body->SetFieldIndex(kLayerWithoutBarricades);
    // Nor does its body stop against theirs: it keeps meeting characters, and bullets still find it.
    // The ground bit is the one bit of its mask that a barricade's body category shares.
    body->SetCollisionMask(GetCollisionMask() & ~Game::kGroundBit);
}

uint8_t ServerEnemy::ShotSide() const
{
    return hostile ? Game::ServerBullet::kEnemiesSide : Game::ServerBullet::kPlayersSide;
}

bool ServerEnemy::Launch(Game::ServerBullet& bullet, const Game::BulletParameter& set)
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return false;
    bullet.directionX = facingX;
    bullet.directionZ = facingZ;
    bullet.velocityX = set.speed * facingX;
    bullet.velocityZ = set.speed * facingZ;
    float placeX = x + set.distanceForward * facingX;
    float placeZ = z + set.distanceForward * facingZ;
    // A skill starts on the grid, as a heroine's does.
    world->PutStill(bullet, placeX, y + kShotHeight * height, placeZ);
    return world->AddObject(&bullet, fieldNumber);
}

}  // namespace KwM::Enemy
