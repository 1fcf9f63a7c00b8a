/*
 * Loads the effect, places and enlarges it, and starts it at set-up.
 */
#include "battle/ResultBanner.h"

#include "engine/Resources.h"

namespace Kw::Game {

void ResultBanner::SetUp()
{
    SetEffect(eng::LoadEffect(path_));
    SetPosition(480.0f, 270.0f);
    SetScale(10.0f, 10.0f);
    Play();
}

}  // namespace Kw::Game
