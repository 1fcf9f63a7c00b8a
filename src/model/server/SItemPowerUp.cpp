/*
 * Runs the dropped power-up on the server: each tick the look follows from the item's age, the
 * heroines of field 0 are tested for reach, and the first one close enough raises a counter picked
 * by that look. The pickup runs before the removal, because it reaches the counters and the client
 * queue through the world pointer.
 */
#include "model/server/SItemPowerUp.h"

#include <cmath>

#include "model/command/ServerCommands.h"
#include "model/server/SPlayer.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr int32_t kLooks = 4;
constexpr int32_t kSlotByFrame[kLooks] = {3, 1, 2, 0};

}  // namespace

int32_t SItemPowerUp::SlotOfFrame(int32_t frame)
{
    // The second remainder brings negative frames into range: -1 gives -1, then 3, and so slot 0.
    return kSlotByFrame[((frame % kLooks) + kLooks) % kLooks];
}

void SItemPowerUp::Update()
{
    displayFrame = (age / kTicksPerLook) % kLooks;
    SWorld* world = GetWorld();
    SWorld::Field* field = world != nullptr ? world->GetField(0) : nullptr;
    // Held so that the removal below cannot free the item inside its own update.
    const ReferencePtr<SObject> keep = ReferencePtr<SObject>::Share(this);
    if (field != nullptr) {
        for (const ReferencePtr<SObject>& object : field->Group(kObjectHeroine)) {
            auto* heroine = static_cast<SPlayer*>(object.get());
            if (heroine == nullptr || heroine->GetBody() == nullptr) continue;
            const float dx = heroine->x - x;
            const float dy = heroine->y - y;
            const float dz = heroine->z - z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) >= kPickUpDistance) continue;
            // Only the first heroine near it gets it.
            OnPickUp(*heroine);
            world->RemoveObject(this, 0);
            break;
        }
    }
    SObject::Update();
}

void SItemPowerUp::OnPickUp(SPlayer& heroine)
{
    SWorld* world = GetWorld();
    if (world == nullptr) return;
    const int32_t slot = SlotOfFrame(displayFrame);
    std::vector<int32_t>& counters = world->GetField(0)->powerUpCounters;
    // The counters form one row of slots per player. The index is computed in 64 bits, so a large
    // player number cannot wrap round and pass the size check.
    const int64_t entry = static_cast<int64_t>(heroine.playerNumber) * SWorld::kPowerUpSlots + slot;
    if (heroine.playerNumber >= 0 && entry < static_cast<int64_t>(counters.size())) ++counters[static_cast<size_t>(entry)];
    auto& command = world->Queue<Command_S2C_GetItem>();
    command.playerNumber = heroine.playerNumber;
    command.itemKind = GetItemKind();
    command.statIndex = slot;
}

}  // namespace KwM::Game
