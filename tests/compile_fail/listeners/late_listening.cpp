// deps: view
// expect: no matching function for call to .*Listening::Ears::Listen
// A trap view that starts hearing its model's executions only once it is set up, through the door
// of the scenes: an execution the world reports in the step that made the trap would be lost.
#include "model/client/Trap.h"
#include "model/common/Listening.h"
#include "view/Trap.h"

namespace Kw::Game {

class LateTrap : public Trap {
public:
    explicit LateTrap(KwM::Game::Trap& model) : Trap(model, TrapLook{}) {}

protected:
    void OnSetUp() override
    {
        Trap::OnSetUp();
#ifdef KW_PLANT
        late_ = KwM::Listening(
            [this](KwM::Listening::Ears& ears) { ears.Listen(GetModel().onExecuted, [this] { StartAttack(); }); });
#endif
    }

private:
    KwM::Listening late_;
};

}  // namespace Kw::Game
