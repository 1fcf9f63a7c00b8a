#pragma once

#include <cstdint>
#include <functional>

#include "model/server/SObject.h"

namespace KwM::Game {

// A server object with hit points: the base of characters and traps.
class SHPObject : public SObject {
public:
    // Stores the action-state code that the object's views show and reports a change.
    void SetActionState(uint8_t code)
    {
        if (code == actionState) return;
        actionState = code;
        if (onActionStateChanged) onActionStateChanged(*this);
    }
    uint8_t GetActionState() const { return actionState; }

    float hp = 1.0f;
    float maxHp = 1.0f;
    int32_t damageCap = 0x3FFFFFFF;
    std::function<void(SHPObject&)> onActionStateChanged;

protected:
    uint8_t actionState = 0;
};

}  // namespace KwM::Game
