/*
 * Keeps a world alive while an object points to it; on leaving, the pointer is cleared before
 * OnDetached and the reference released after.
 */
#include "model/server/SObject.h"

#include "base/Assert.h"
#include "model/server/SWorld.h"

namespace KwM::Game {

SObject::~SObject()
{
    KW_ASSERT(world_ == nullptr);
}

void SObject::AttachTo(SWorld& world, int32_t index)
{
    world.AddRef();
    world_ = &world;
    index_ = index;
}

void SObject::Detach()
{
    SWorld* former = world_;
    index_ = -1;
    world_ = nullptr;
    OnDetached(*former);
    former->Release();
}

}  // namespace KwM::Game
