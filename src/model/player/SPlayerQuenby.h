#pragma once

#include <cstdint>

#include "model/player/RepeatingHitBullet.h"
#include "model/player/ServerHeroine.h"

namespace KwM::Player {

// A standing beam (Sub1, bullet kind 10; the Spell, 12): a rectangle in front of Quenby that hits
// every enemy inside it once per interval (Ex1 ticks, 120 when that is 0) for its whole set
// lifetime, which the level does not lengthen; its damage grows by a fifth per level.
class SPlayerQuenbyBeam : public RepeatingHitBullet {
public:
    static constexpr int32_t kMaxHits = 300;

    SPlayerQuenbyBeam(const Game::BulletParameter& set, int32_t level);
};

class SPlayerQuenbyBulletSub1 : public SPlayerQuenbyBeam {
public:
    static constexpr uint8_t kKind = 10;

    using SPlayerQuenbyBeam::SPlayerQuenbyBeam;
    uint8_t GetBulletKind() const override { return kKind; }
};

class SPlayerQuenbyBulletSpell : public SPlayerQuenbyBeam {
public:
    static constexpr uint8_t kKind = 12;

    using SPlayerQuenbyBeam::SPlayerQuenbyBeam;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Sub2 (bullet kind 11): a bomb that flies straight, touching nothing, and bursts once, kFuse + 1
// ticks before its end (after ExistingTime ticks of flight), on every hostile enemy within its
// radius; it then flies on harmlessly until its lifetime ends.
class SPlayerQuenbyBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 11;
    static constexpr int32_t kFuse = 30;

    SPlayerQuenbyBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    void Explode();

    int32_t damage_ = 0;
    float speed_ = 0.0f;
    float blastRadius_ = 0.0f;
};

// Heroine kind 1 in the server world.
class SPlayerQuenby : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 1;

    SPlayerQuenby() : ServerHeroine("PlayerQuenby") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override
    {
        return MakeSkillBullet<SPlayerQuenbyBulletSub1, SPlayerQuenbyBulletSub2,
                               SPlayerQuenbyBulletSpell>(type, set, level);
    }
};

}  // namespace KwM::Player
