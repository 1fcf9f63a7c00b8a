/*
 * Sets Frimble's aim guides, makes her normal shot and gives two bullet mirrors their lifetimes
 * from data.
 */
#include "model/player/PlayerFrimble.h"

#include "model/player/SPlayerFrimble.h"

namespace KwM::Player {

PlayerFrimbleBulletSpell::PlayerFrimbleBulletSpell()
    : PlayerFrimbleMirror(Game::TruncateToInt32(Game::ReadParameter(SPlayerFrimble::kSpellSet, u"_ExistingTime")))
{
}

PlayerFrimbleChainningIce::PlayerFrimbleChainningIce()
    : PlayerFrimbleMirror(Game::TruncateToInt32(Game::ReadParameter(SPlayerFrimble::kChainSet, u"_ExistingTime")))
{
}

PlayerFrimble::PlayerFrimble() : ClientHeroine("PlayerFrimble")
{
    MarkCircle(1, true);
    // Written after MarkCircle, so that it cannot overwrite these sizes.
    aimGuides[1].width = Set(1).width;
    aimGuides[1].length = Set(1).height;
    MarkRectangle(2, true);
    MarkCircle(3, true);
}

Game::ClientBullet* PlayerFrimble::CreateBullet(int32_t type, int32_t level)
{
    return type == 0 ? new PlayerFrimbleBullet(Set(0), level) : nullptr;
}

}  // namespace KwM::Player
