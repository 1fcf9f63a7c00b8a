/*
 * Holds one world reference from AttachTo until Detach, which releases it last so that OnDetached
 * still gets a living world.
 */
#include "model/client/Object.h"

#include "base/Assert.h"
#include "model/client/World.h"

namespace KwM::Game {

Object::~Object()
{
    KW_ASSERT(world_ == nullptr);
}

void Object::AttachTo(World& world, int32_t index)
{
    world.AddRef();
    world_ = &world;
    index_ = index;
}

void Object::Detach()
{
    World* former = world_;
    index_ = -1;
    world_ = nullptr;
    OnDetached(*former);
    former->Release();
}

}  // namespace KwM::Game
