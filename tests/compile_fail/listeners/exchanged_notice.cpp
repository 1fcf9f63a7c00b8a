// deps: model
// expect: use of deleted function.*BasicNotice.*operator=
// A helper that takes a bullet's hit notice from its view for a step, to put it back after: a view
// made or gone in between is left with the other's function.
#include <utility>

#include "model/client/ClientBaseBullet.h"

namespace KwM::Game {

void StepUnheard(ClientBaseBullet& bullet)
{
#ifdef KW_PLANT
    const auto heard = std::exchange(bullet.onHit, {});
#endif
    bullet.Update();
}

}  // namespace KwM::Game
