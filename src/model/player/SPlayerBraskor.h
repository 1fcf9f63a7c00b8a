#pragma once

#include <cstdint>

#include "model/player/RepeatingHitBullet.h"
#include "model/player/ServerHeroine.h"

namespace KwM::Player {

// Braskor's skills are lingering blasts that stand where they were made. Once a period (Ex1 ticks)
// each hits every enemy inside it again and damages every trap inside it, the players' own too.

// Sub1 (bullet kind 36): one of three burning rectangles laid in a fan (-30, 0 and +30 degrees),
// each dealing 1.2 x Attack at any level.
class SPlayerBraskorBulletSub1 : public RepeatingHitBullet {
public:
    static constexpr uint8_t kKind = 36;
    static constexpr int32_t kMaxHits = 300;
    static constexpr float kDamageFactor = 1.2f;
    static constexpr float kFanDegrees = 30.0f;

    explicit SPlayerBraskorBulletSub1(const Game::BulletParameter& set);
    uint8_t GetBulletKind() const override { return kKind; }

protected:
    void OnIntervalStart() override;
};

// A blast circle that lies harmless for its delay (Ex2 ticks) and then burns with its radius; its
// damage grows by a fifth per level. Sub2 (bullet kind 37) and the Spell (38) differ only in the
// hits one period may take.
class SPlayerBraskorBlast : public RepeatingHitBullet {
public:
    SPlayerBraskorBlast(const Game::BulletParameter& set, int32_t level, int32_t hitsPerPeriod);
    void Update() override;

protected:
    void OnIntervalStart() override;

private:
    float blastRadius_ = 0.0f;
    uint32_t delay_ = 0;
};

class SPlayerBraskorBulletSub2 : public SPlayerBraskorBlast {
public:
    static constexpr uint8_t kKind = 37;
    static constexpr int32_t kMaxHits = 300;

    SPlayerBraskorBulletSub2(const Game::BulletParameter& set, int32_t level)
        : SPlayerBraskorBlast(set, level, kMaxHits)
    {
    }
    uint8_t GetBulletKind() const override { return kKind; }
};

class SPlayerBraskorBulletSpell : public SPlayerBraskorBlast {
public:
    static constexpr uint8_t kKind = 38;
    static constexpr int32_t kMaxHits = 30;

    SPlayerBraskorBulletSpell(const Game::BulletParameter& set, int32_t level)
        : SPlayerBraskorBlast(set, level, kMaxHits)
    {
    }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 7 in the server world.
class SPlayerBraskor : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 7;

    SPlayerBraskor() : ServerHeroine("PlayerBraskor") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    // Sub1 adds its two side rectangles to the world itself and gives back the middle one.
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

private:
    void PlaceSideRectangle(const Game::BulletParameter& set, float degrees);
};

}  // namespace KwM::Player
