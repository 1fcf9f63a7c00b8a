#include "model/player/SPlayerZelphine.h"

#include <algorithm>

#include "model/common/CollisionGroups.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Player {

std::vector<SPlayerZelphineBulletSub1*> GatesOf(const Game::ServerBullet& bullet)
{
    std::vector<SPlayerZelphineBulletSub1*> gates;
    const Game::SWorld* world = bullet.GetWorld();
    const Game::SWorld::Field* field = world != nullptr ? world->GetField(bullet.fieldNumber) : nullptr;
    if (field == nullptr) return gates;
    for (const ReferencePtr<Game::SObject>& object : field->Group(Game::kObjectBullet)) {
        auto* gate = dynamic_cast<SPlayerZelphineBulletSub1*>(object.get());
        if (gate != nullptr && gate->attacker == bullet.attacker) gates.push_back(gate);
    }
    // A group reuses the places of objects that left, so its order is not their age.
    std::sort(gates.begin(), gates.end(), [](const auto* a, const auto* b) { return a->objectId < b->objectId; });
    return gates;
}

SPlayerZelphineBulletSub1::SPlayerZelphineBulletSub1(const Game::BulletParameter& set)
{
    radius = set.radius;
    lifetime = Game::TruncateToInt32(set.existingTime);
    maxHits = 100;
}

void SPlayerZelphineBulletSub1::Update()
{
    Game::SWorld* world = GetWorld();
    if (world == nullptr) return ServerBullet::Update();
    // Held: a gate may take itself or another out of the world.
    const ReferencePtr<Game::SObject> keep = ReferencePtr<Game::SObject>::Share(this);
    const bool opening = gate.index == GateState::kUnnumbered;
    std::vector<SPlayerZelphineBulletSub1*> gates = GatesOf(*this);
    NumberGates(gates, [world](SPlayerZelphineBulletSub1& oldest) { world->RemoveObject(&oldest, oldest.fieldNumber); });
    if (!opening && GetWorld() != nullptr) {
        if (Game::SPlayer* heroine = world->FindObjectByOwner(attacker, fieldNumber)) {
            WarpThrough(*this, gates, *heroine, radius, [world](Game::SPlayer& walker, float x, float z) {
                return world->PutHeroineCopy(walker, x, z);
            });
        } else {
            world->RemoveObject(this, fieldNumber);
        }
    }
    if (GetWorld() != nullptr) ServerBullet::Update();
}

SPlayerZelphineBulletSub2::SPlayerZelphineBulletSub2(const Game::BulletParameter& set)
{
    radius = set.radius;
    lifetime = Game::TruncateToInt32(set.existingTime);
    maxHits = 100;
}

void SPlayerZelphineBulletSub2::Update()
{
    Game::SWorld* world = GetWorld();
    if (!done_ && world != nullptr) {
        done_ = true;
        const std::vector<SPlayerZelphineBulletSub1*> gates = GatesOf(*this);
        for (size_t index = 0; index < gates.size(); ++index) {
            const SPlayerZelphineBulletSub1& next = NextGate(gates, index);
            // Copied: the next query overwrites the list.
            const std::vector<Game::SObject*> near = world->QueryObjects(Game::kCharacterBit, Game::kHostileEnemyBit,
                                                                         gates[index]->x, gates[index]->z, radius);
            // Each lands by the warp's rule: beside the others rather than on them, and never over a
            // pit the gate stands above.
            for (Game::SObject* enemy : near) {
                if (enemy != nullptr && enemy->GetObjectType() == Game::kObjectEnemy) {
                    static_cast<Game::SEnemy*>(enemy)->Warp(next.x, next.z);
                }
            }
        }
    }
    ServerBullet::Update();
}

SPlayerZelphineBulletSpell::SPlayerZelphineBulletSpell(const Game::BulletParameter& set)
{
    lifetime = Game::TruncateToInt32(set.existingTime);
    radius = set.radius;
    maxHits = 1;
}

void SPlayerZelphineBulletSpell::Update()
{
    Game::SWorld* world = GetWorld();
    const Game::SPlayer* heroine = world != nullptr ? world->FindObjectByOwner(attacker, fieldNumber) : nullptr;
    if (heroine == nullptr) return;
    // Held: the spell may end inside the loop, and the enemies are copied for the same reason.
    const ReferencePtr<Game::SObject> keep = ReferencePtr<Game::SObject>::Share(this);
    const std::vector<ReferencePtr<Game::SObject>> enemies = world->GetField(fieldNumber)->Group(Game::kObjectEnemy);
    for (const ReferencePtr<Game::SObject>& object : enemies) {
        if (GetWorld() == nullptr) return;
        auto* enemy = static_cast<Game::SEnemy*>(object.get());
        if (enemy == nullptr || enemy->hp <= 0.0f || Distance3(*enemy, *heroine) > radius) continue;
        // Beside the others sent to the same spawn, and the clients told; one with no room there
        // stays and does not count.
        if (!enemy->Warp(enemy->spawnX, enemy->spawnZ)) continue;
        ServerBullet::Update();
    }
}

ReferencePtr<Game::ServerBullet> SPlayerZelphine::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t)
{
    switch (type) {
    case kSkillSub1: return MakeReference<SPlayerZelphineBulletSub1>(set);
    case kSkillSub2: return MakeReference<SPlayerZelphineBulletSub2>(set);
    case kSkillSpell: return MakeReference<SPlayerZelphineBulletSpell>(set);
    default: return nullptr;
    }
}

}  // namespace KwM::Player
