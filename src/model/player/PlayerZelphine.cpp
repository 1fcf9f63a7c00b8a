#include "model/player/PlayerZelphine.h"

#include <algorithm>
#include <vector>

#include "model/client/World.h"
#include "model/common/CollisionGroups.h"

namespace KwM::Player {
namespace {

// The owner's gates in the bullet's field of this client world, oldest first.
std::vector<PlayerZelphineBulletSub1*> GateMirrorsOf(const Game::ClientBullet& bullet)
{
    std::vector<PlayerZelphineBulletSub1*> gates;
    const Game::World::Field* field = bullet.GetWorld()->GetField(bullet.fieldNumber);
    if (field == nullptr) return gates;
    for (const ReferencePtr<Game::Object>& object : field->Group(Game::kObjectBullet)) {
        auto* gate = dynamic_cast<PlayerZelphineBulletSub1*>(object.get());
        if (gate != nullptr && gate->ownerPlayerNumber == bullet.ownerPlayerNumber) gates.push_back(gate);
    }
    // A group reuses the places of objects that left, so its order is not their age.
    std::sort(gates.begin(), gates.end(), [](const auto* a, const auto* b) { return a->objectId < b->objectId; });
    return gates;
}

}  // namespace

PlayerZelphineMirror::PlayerZelphineMirror(const char* setKey)
{
    Game::BulletParameter set;
    set.Load(setKey);
    lifetime = Game::TruncateToInt32(set.existingTime);
    reach_ = set.radius;
    maximumHits = 100;
}

void PlayerZelphineMirror::Update()
{
    const Game::World* world = GetWorld();
    if (world == nullptr || world->GetSetup(ownerPlayerNumber) == nullptr) return ClientBaseBullet::Update();
    // Held: a gate may take itself out of the world.
    const ReferencePtr<Game::Object> keep = ReferencePtr<Game::Object>::Share(this);
    Act();
    if (GetWorld() != nullptr) ClientBullet::Update();
}

void PlayerZelphineBulletSub1::Act()
{
    Game::World& world = *GetWorld();
    const bool opening = gate.index == GateState::kUnnumbered;
    std::vector<PlayerZelphineBulletSub1*> gates = GateMirrorsOf(*this);
    NumberGates(gates, [&world](PlayerZelphineBulletSub1& oldest) { world.RemoveObject(&oldest, oldest.fieldNumber); });
    if (opening || GetWorld() == nullptr) return;
    if (Game::Player* heroine = world.FindPlayer(ownerPlayerNumber)) {
        WarpThrough(*this, gates, *heroine, reach_, [&world](Game::Player& walker, float x, float z) {
            return world.PutUnit(walker, {{x, z}});
        });
    } else {
        world.RemoveObject(this, fieldNumber);
    }
}

void PlayerZelphineBulletSub2::Act()
{
    if (done_) return;
    done_ = true;
    Game::World& world = *GetWorld();
    const std::vector<PlayerZelphineBulletSub1*> gates = GateMirrorsOf(*this);
    for (size_t index = 0; index < gates.size(); ++index) {
        const PlayerZelphineBulletSub1& next = NextGate(gates, index);
        // Copied: the next query overwrites the list.
        const std::vector<Game::Object*> near =
            world.QueryObjects(Game::kCharacterBit, Game::kHostileEnemyBit, gates[index]->x, gates[index]->z, reach_);
        for (Game::Object* enemy : near) {
            // The server's warp says where each lands; this shows it on the gate at once where
            // there is room.
            if (enemy != nullptr && enemy->GetObjectType() == Game::kObjectEnemy) {
                world.PutUnit(static_cast<Game::Charactor&>(*enemy), {{next.x, next.z}});
            }
        }
    }
}

PlayerZelphine::PlayerZelphine() : ClientHeroine("PlayerZelphine")
{
    MarkCircle(1);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* PlayerZelphine::CreateBullet(int32_t type, int32_t)
{
    return type == 0 ? new PlayerZelphineBullet(Set(0)) : nullptr;
}

}  // namespace KwM::Player
