/*
 * Sounds once at set-up, then blinks until the update that sees frame 179, the 180th, disposes of
 * it.
 */
#include "battle/MinimapAlert.h"

#include "services/GameSound.h"

namespace Kw::Game {

void MinimapAlert::SetUp()
{
    MinimapMark::SetUp();
    PlaySE(eng::LoadSoundSource(kSound, true), 1.0f);
}

void MinimapAlert::OnUpdate()
{
    Blink();
    if (GetFrame() > kLastFrame) {
        Dispose();
    }
    CountFrame();
}

}  // namespace Kw::Game
