#pragma once

#include <string_view>

#include "model/client/Trap.h"
#include "model/server/BulletParameter.h"

namespace KwM::Trap {

// What the traps standing in the enemies' way share on the clients: the blocking body, the cost and
// HP under the prefix. Their idle cycle only serves the views.
class Blocker : public Game::Trap {
protected:
    explicit Blocker(std::string_view prefix)
    {
        barricade = true;
        cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
        // As the server's wall: a trap's 100 when the data lacks its HP.
        hp = maxHp = Game::ReadParameter(prefix, u"_HP", 100.0f);
    }
};

}  // namespace KwM::Trap
