#pragma once

#include <string_view>

#include "model/client/Trap.h"
#include "model/server/BulletParameter.h"

namespace KwM::Trap {

// What the towers share on the clients: the wall-standing body and the "_Cost" (no level changes a
// tower's price). Their actions are the server's unless a kind says otherwise, so their own cycle
// never starts.
class Tower : public Game::Trap {
public:
    static constexpr float kMuzzle = 16.0f;  // how far ahead of a tower its shots start
    bool CanFire() const override { return false; }

protected:
    explicit Tower(std::string_view prefix)
    {
        tower = true;
        cost = Game::TruncateToInt32(Game::ReadParameter(prefix, u"_Cost"));
    }
};

}  // namespace KwM::Trap
