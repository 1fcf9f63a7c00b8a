// deps: view
// expect: no match for .*operator=.*ObjectNotice
// A new notice of a trap kind, declared with braces, that its view fills by hand: a notice of that
// type is filled through the view's door alone, however it is declared.
#include <cstdint>

#include "model/client/Trap.h"
#include "view/Trap.h"

namespace KwM::Game {

class ChargingTrap : public Trap {
public:
    uint8_t GetTrapKind() const override { return 2; }

    ObjectNotice<int32_t> onCharged{};
};

}  // namespace KwM::Game

namespace Kw::Game {

class ChargingTrapView : public Trap {
public:
    explicit ChargingTrapView(KwM::Game::ChargingTrap& model) : Trap(model, TrapLook{})
    {
#ifdef KW_PLANT
        model.onCharged = [this](int32_t) { StartAttack(); };
#endif
    }
};

}  // namespace Kw::Game
