#pragma once

#include <cstdint>
#include <vector>

#include "model/client/ClientBaseBullet.h"
#include "model/common/DamageInfo.h"

namespace KwM::Game {

class Charactor;
class HPObject;

// A bullet simulated on the client that fired it: it moves, finds what it touches and reports each
// hit of this peer to the server as a damage command.
class ClientBullet : public ClientBaseBullet {
public:
    enum TargetSide : uint8_t { kHitsHostile = 0, kHitsFriendly = 1 };

    void Update() override;
    // After a character took a hit; a few kinds add an effect.
    virtual void OnHitCharacter(Charactor& character) {}

    bool finished = false;
    bool hitPending = false;
    int32_t ownerPlayerNumber = 0;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float velocityZ = 0.0f;
    float attack = 0.0f;
    std::vector<DamageInfo::Bonus> bonuses;
    float knockBackX = 0.0f;
    float knockBackZ = 0.0f;
    // A push handed on only with hits on traps, on top of the knock-back.
    float trapPushX = 0.0f;
    float trapPushZ = 0.0f;
    int32_t lifetime = 0x7FFFFFFF;
    int32_t maximumHits = 1;
    bool finishAtMaximum = true;
    uint8_t targetSide = kHitsHostile;
    float circleRadius = 0.0f;
    float rectangleWidth = 0.0f;
    float rectangleLength = 0.0f;
    float forwardOffset = 0.0f;
    bool alsoHitsTraps = false;

    size_t HitCount() const { return hits_.size(); }
    // Counts the object as hit already (it takes one of the maximum hits), so that this bullet
    // never hits it.
    void RecordHit(Object& object) { hits_.push_back(ReferencePtr<Object>::Share(&object)); }

private:
    void Move();
    void FindHits();
    // Whether the object is one this bullet may hit now.
    bool IsTarget(const Object& object) const;
    void Hit(HPObject& target);
    bool AlreadyHit(const Object& object) const;

    // Held so that a hit object's address is never mistaken for a later one's.
    std::vector<ReferencePtr<Object>> hits_;
};

}  // namespace KwM::Game
