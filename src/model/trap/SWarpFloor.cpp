#include "model/trap/SWarpFloor.h"

#include "model/common/CollisionGroups.h"
#include "model/server/SWorld.h"

namespace KwM::Trap {
namespace {

constexpr uint8_t kCarrying = 3;
// The characters of the players' side.
constexpr float kArea = 32.0f;
// Three rings around the partner, each tried along +x, +z, -x, -z.
constexpr float kRings[] = {32.0f, 64.0f, 96.0f};
constexpr float kDirections[][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};

}  // namespace

SWarpFloor::SWarpFloor()
{
    coolTime = kCoolTime;
    executingDelay = kExecutingDelay;
}

const std::vector<Game::SCharactor*>& SWarpFloor::Heroines()
{
    heroines_.clear();
    for (Game::SObject* object :
         GetWorld()->QueryArea(Game::kQueryBit, Game::kHeroineSideBit, x, z, kArea, kArea, 0.0f)) {
        if (object != nullptr && object->GetObjectType() == Game::kObjectHeroine) {
            heroines_.push_back(static_cast<Game::SCharactor*>(object));
        }
    }
    return heroines_;
}

bool SWarpFloor::CanFire()
{
    return !Heroines().empty();
}

const SWarpFloor* SWarpFloor::FindPartner() const
{
    for (const ReferencePtr<Game::SObject>& object : GetWorld()->GetField(fieldNumber)->Group(Game::kObjectTrap)) {
        if (!object || object.get() == this) continue;
        const auto& trap = static_cast<const Game::STrap&>(*object);
        if (trap.GetTrapKind() == kKind && static_cast<const SWarpFloor&>(trap).PairNumber() == PairNumber()) {
            return static_cast<const SWarpFloor*>(&trap);
        }
    }
    return nullptr;
}

void SWarpFloor::Carry(Game::SCharactor& heroine, const SWarpFloor& partner)
{
    ringPoints_.clear();
    for (const float ring : kRings) {
        for (const auto& direction : kDirections) {
            ringPoints_.push_back({partner.x + ring * direction[0], partner.z + ring * direction[1]});
        }
    }
    // The first point where she can stand: never over a pit, beyond the border or in a wall, and
    // not where another heroine carried in this tick lands. With none she stays.
    GetWorld()->CarryHeroine(heroine, ringPoints_);
}

void SWarpFloor::Update()
{
    if (executionTimer == 0) {
        SetActionState(kCarrying);
        if (const SWarpFloor* partner = FindPartner()) {
            for (Game::SCharactor* heroine : Heroines()) Carry(*heroine, *partner);
        }
    }
    STrap::Update();
}

void SWarpFloor::ResetCycle()
{
    SetActionState(kResting);
    STrap::ResetCycle();
}

}  // namespace KwM::Trap
