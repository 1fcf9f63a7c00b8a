/*
 * Applies the Spell's scales to whichever character holds the effect and sets up the heroine's aim
 * guides and normal shot. The two meet in attackFactor: Apply multiplies it, and CreateBullet
 * hands its current value to the new shot.
 */
#include "model/player/ClientPlayerDunwick.h"

#include "model/client/Player.h"

namespace KwM::Player {

ClientDunwickAffecter::ClientDunwickAffecter() : scales_(DunwickSpellScales::Load())
{
    remainingFrames = kUntilRemoved;
    objectAffecterType = kObjectType;
}

void ClientDunwickAffecter::Apply(Game::Charactor& character)
{
    character.attackFactor *= scales_.attack;
    character.damageTakenFactor *= scales_.damage;
    character.large = true;
    // Minions fail this cast and keep their speed; the other changes reach every holder.
    if (auto* heroine = dynamic_cast<Game::Player*>(&character)) heroine->currentSpeed *= scales_.speed;
}

ClientPlayerDunwick::ClientPlayerDunwick() : ClientHeroine("PlayerDunwick")
{
    MarkRectangle(1);
    MarkCircle(2);
    MarkCircle(3);
}

Game::ClientBullet* ClientPlayerDunwick::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new ClientDunwickBullet(Set(0), level, attackFactor) : nullptr;
}

}  // namespace KwM::Player
