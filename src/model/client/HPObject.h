#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/client/ClientDamageInfo.h"
#include "model/client/Object.h"
#include "model/common/Notice.h"

namespace KwM::Game {

// A client object with hit points and counts of the timed effects the server reports on it: the
// base of characters and traps. The views follow it through its callbacks.
class HPObject : public Object {
public:
    virtual void SetHP(float value) { hp = value; }
    // Counts one more visual effect of the type; true (and the added callback) for the first.
    virtual bool IncVisualAffecter(uint8_t type);
    // Counts one fewer; true (and the removed callback) when the last one went.
    virtual bool DecVisualAffecter(uint8_t type);
    // The same counting for object effects, without callbacks.
    virtual bool IncObjectAffecter(uint8_t type);
    virtual bool DecObjectAffecter(uint8_t type);
    // A client bullet of the peer of `playerNumber` touched the object.
    virtual void OnLocalHit(int32_t playerNumber, const ClientDamageInfo& damage) = 0;

    // Stores the animation state code the views show and reports a change.
    void SetStateCode(uint8_t code);
    uint8_t GetStateCode() const { return stateCode_; }
    int32_t VisualAffecterCount(uint8_t type) const;
    // The visual effect types counted now, in order: what a view made or added late shows.
    std::vector<uint8_t> CountedVisualAffecters() const;
    int32_t ObjectAffecterCount(uint8_t type) const;

    float hp = 1.0f;
    float maxHp = 1.0f;
    ObjectNotice<HPObject&> onStateChanged;
    ObjectNotice<HPObject&, uint8_t> onVisualAffecterAdded;
    ObjectNotice<HPObject&, uint8_t> onVisualAffecterRemoved;

private:
    static bool Increment(std::map<uint8_t, int32_t>& counts, uint8_t type);
    static bool Decrement(std::map<uint8_t, int32_t>& counts, uint8_t type);

    std::map<uint8_t, int32_t> visualAffecters_;
    std::map<uint8_t, int32_t> objectAffecters_;
    uint8_t stateCode_ = 0;
};

}  // namespace KwM::Game
