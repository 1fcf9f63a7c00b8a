#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/server/SCharactorAffecter.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Weakened by a debuff floor: every hit on the character counts the scale more. The clients hold a
// copy of it (object type 3) for the hits they work out themselves.
class SDebuffFloorAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "DebuffFloor";
    static constexpr uint8_t kVisualType = 7;
    static constexpr uint8_t kObjectType = 3;

    explicit SDebuffFloorAffecter(float scale) : SCharactorAffecter(0, kVisualType, kObjectType), scale(scale) {}

    void Apply(Game::SCharactor& owner) override { owner.damageTakenFactor += scale; }

    float scale;
};

// What a debuff floor may add to a new debuff: the enemy fights for the players ("DebuffFloor_0",
// betray) or walks back to where it entered the field ("DebuffFloor_1", reverse).
class SDebuffFloorAdditionalAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kBetrayName = "DebuffFloor_0";
    static constexpr const char* kReverseName = "DebuffFloor_1";

    SDebuffFloorAdditionalAffecter(bool betray, bool reverse)
        : SCharactorAffecter(0, SDebuffFloorAffecter::kVisualType, 0), betray(betray), reverse(reverse)
    {
    }

    // Only enemies change sides or turn back; on any other character it does nothing.
    void Apply(Game::SCharactor& owner) override;

    bool betray;
    bool reverse;
};

// Trap kind 15: once any walker steps on it, it waits 30 ticks and then debuffs every walker on the
// tile while its active duration lasts. A walker that takes a new debuff may also, by its levels'
// chances, be turned to the players' side, sent back (never a boss) or killed outright (never a
// boss).
class SDebuffFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 15;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters
    static constexpr int32_t kExecutingDelay = 30;
    static constexpr int32_t kKillHit = 1000000;
    // The turned or reversed walker keeps that for four debuffs' time.
    static constexpr int32_t kAdditionalLength = 4;

    SDebuffFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return !Walkers(true).empty(); }
    // The chances to betray, reverse and kill: 5 % per level of the first, second and third. Its
    // cost keeps its key's value.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float debuffFrames = 0.0f;
    float damageScale = 0.0f;
    float betrayChance = 0.0f;
    float reverseChance = 0.0f;
    float killChance = 0.0f;

private:
    void Debuff(Game::SEnemy& walker, int32_t frames);
};

}  // namespace KwM::Trap
