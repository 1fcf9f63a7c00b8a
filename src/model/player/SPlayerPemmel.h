#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "model/player/ServerHeroine.h"

namespace KwM::Player {

// A doll (Sub1, bullet kind 18): it stands where it was set for its lifetime (ExistingTime, a
// fifth longer per level), touching nothing, and leaves a marker for 60 ticks when it runs out.
// A change of the game's phase ends it two ticks later.
class SPlayerPemmelBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 18;

    SPlayerPemmelBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnStateChanged() override { age = lifetime - 2; }
};

// The marker a doll that ran out leaves (bullet kind 23).
class SPlayerPemmelBulletRemove : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 23;
    static constexpr int32_t kLifetime = 60;

    SPlayerPemmelBulletRemove() { lifetime = kLifetime; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// The blast of a detonated doll (bullet kind 21) and a doll's beam (22): the bullet's own hit
// area deals their damage.
class SPlayerPemmelExplosion : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 21;

    SPlayerPemmelExplosion(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

class SPlayerPemmelBeam : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 22;

    SPlayerPemmelBeam(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// Sub2 (bullet kind 19): takes her oldest doll and, on its first tick, blows it up with her
// Explosion set where it stands; the doll then goes without a marker. Without her heroine the doll
// is let go and lives on. The detonator itself touches up to 30 enemies within its set's Radius
// for no damage, which still marks them as hit by it.
class SPlayerPemmelBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 19;
    static constexpr int32_t kMaxTouches = 30;

    SPlayerPemmelBulletSub2(const Game::BulletParameter& set, int32_t level, ReferencePtr<SPlayerPemmelBulletSub1> doll);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    void Detonate();

    int32_t level_ = 0;
    ReferencePtr<SPlayerPemmelBulletSub1> doll_;
};

// The Spell (bullet kind 20): on its first tick every doll she had when it was cast fires a beam
// of her Beam set along her facing.
class SPlayerPemmelBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 20;

    SPlayerPemmelBulletSpell(const Game::BulletParameter& set, int32_t level,
                             std::vector<ReferencePtr<SPlayerPemmelBulletSub1>> dolls);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    void FireBeams();

    int32_t level_ = 0;
    std::vector<ReferencePtr<SPlayerPemmelBulletSub1>> dolls_;
};

// Heroine kind 3 in the server world: she keeps her living dolls, oldest first.
class SPlayerPemmel : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 3;

    SPlayerPemmel();
    uint8_t GetPlayerKind() const override { return kKind; }
    void Update() override;
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

    size_t DollCount() const { return dolls_.size(); }
    const Game::BulletParameter& ExplosionSet() const { return explosion_; }
    const Game::BulletParameter& BeamSet() const { return beam_; }

private:
    // Forgets the dolls at the front that have run out.
    void DropRunOutDolls();

    std::deque<ReferencePtr<SPlayerPemmelBulletSub1>> dolls_;
    Game::BulletParameter explosion_;
    Game::BulletParameter beam_;
};

}  // namespace KwM::Player
