#include "model/trap/SBlocker.h"

#include "model/server/BulletParameter.h"
#include "model/server/SWorld.h"

namespace KwM::Trap {

SBlocker::SBlocker(std::string_view prefix)
{
    barricade = true;
    cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
    // A wall whose data lacks its HP keeps a trap's 100 rather than falling at its first tick,
    // with the money paid for it.
    hp = maxHp = Game::ReadParameter(prefix, u"_HP", 100.0f);
}

void SBlocker::CreateBody()
{
    GetWorld()->InvalidateEnemyPaths();
    STrap::CreateBody();
}

void SBlocker::DestroyBody()
{
    if (Game::SWorld* world = GetWorld()) world->InvalidateEnemyPaths();
    STrap::DestroyBody();
}

}  // namespace KwM::Trap
