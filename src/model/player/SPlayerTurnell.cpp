/*
 * Makes Turnell's skill bullets and defines how the timed effects they leave on touched enemies
 * act.
 */
#include "model/player/SPlayerTurnell.h"

#include "model/server/SEnemy.h"

namespace KwM::Player {

void SPlayerTurnellBulletSub1Affecter::Apply(Game::SCharactor& owner)
{
    // The cast is unchecked, so the type test must come first.
    if (owner.GetObjectType() == Game::kObjectEnemy) static_cast<Game::SEnemy&>(owner).retreat = true;
}

// The Spell's effect inherits this, so a change here alters both.
void SPlayerTurnellBulletSub2Affecter::Apply(Game::SCharactor& owner)
{
    if (owner.GetObjectType() == Game::kObjectEnemy) static_cast<Game::SEnemy&>(owner).ToggleBetray();
}

ReferencePtr<Game::ServerBullet> SPlayerTurnell::CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level)
{
    return MakeSkillBullet<SPlayerTurnellBulletSub1, SPlayerTurnellBulletSub2, SPlayerTurnellBulletSpell>(type, set, level);
}

}  // namespace KwM::Player
