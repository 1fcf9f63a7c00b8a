// deps: view
// expect: Ears.*is private within this context
// A bullet view that starts hearing its model's hits only once it is set up, with ears of its own
// making: a hit the world reports in the step that made the shot would be lost.
#include "model/client/ClientBaseBullet.h"
#include "view/Bullet.h"

namespace Kw::Game {

class LateBullet : public Bullet {
public:
    explicit LateBullet(KwM::Game::ClientBaseBullet& model) : Bullet(model, BulletData{}) {}

protected:
    void OnSetUp() override
    {
        Bullet::OnSetUp();
#ifdef KW_PLANT
        Ears ears(*this);
        ears.Listen(GetModel().onHit, [](Bullet& view, KwM::Game::ClientBaseBullet&) { view.OnHit(); });
#endif
    }
};

}  // namespace Kw::Game
