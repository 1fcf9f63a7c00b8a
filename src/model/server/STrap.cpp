#include "model/server/STrap.h"

#include "model/server/SWorld.h"
#include "rts/Assert.h"

namespace KwM::Game {
namespace {

struct TrapShape {
    int32_t category;
    int32_t mask;
    int32_t layerMask;  // the field layers whose path searches go around it
};

// Towers stand on walls and block path searches on every layer; barricades block enemies' bodies
// and their walking layer; summoners meet nothing; floors meet only other traps.
TrapShape ShapeOf(const STrap& trap)
{
    if (trap.tower) return {192, 68, 7};
    if (trap.barricade) return {321, 73, 1};
    if (trap.summoner) return {0, 0, 0};
    return {STrap::kCategory, STrap::kCategory, 0};
}

}  // namespace

STrap::~STrap()
{
    KW_ASSERT(body == nullptr);
}

void STrap::SetPosition(float x, float y, float z)
{
    this->x = x;
    this->y = y;
    this->z = z;
}

void STrap::CreateBody()
{
    SWorld::Field* field = GetWorld()->GetField(fieldNumber);
    KW_ASSERT(field != nullptr);
    const TrapShape shape = ShapeOf(*this);
    body.reset(new RTS::RTSObject(field->GetRTSWorld()));
    body->SetOwner(static_cast<SObject*>(this));
    body->SetCollisionRectangle(SWorld::kTileSize);
    body->SetX(x);
    body->SetY(z);
    body->SetCollisionCategory(shape.category);
    body->SetCollisionMask(shape.mask);
    body->SetFieldMask(shape.layerMask);
    body->SetInWorld(true);
    body->Activate();
}

void STrap::DestroyBody()
{
    if (body == nullptr) return;
    body->SetInWorld(false);
    body->Activate();
    body.reset();
}

}  // namespace KwM::Game
