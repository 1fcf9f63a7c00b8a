#pragma once

#include <cstdint>
#include <vector>

#include "model/player/ServerHeroine.h"
#include "model/player/ZelphineGates.h"

namespace KwM::Player {

// A gate (Sub1, bullet kind 57): up to three of hers stand at once; stepping into one carries her
// to the next. Only her own gates count for hers; a gate whose heroine is gone goes too. Its circle
// touches the enemies in it for no damage, and it closes after 100 of them.
class SPlayerZelphineBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 57;

    explicit SPlayerZelphineBulletSub1(const Game::BulletParameter& set);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

    GateState gate;
};

// Sub2 (bullet kind 58): on its first tick the hostile enemies near each of her gates are thrown
// onto the next one; its circle, where it was cast, touches enemies for no damage.
class SPlayerZelphineBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 58;

    explicit SPlayerZelphineBulletSub2(const Game::BulletParameter& set);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    bool done_ = false;
};

// The Spell (bullet kind 59): every enemy that comes within its radius of her goes back to where
// it entered. It ages by one tick for each enemy it sends back, and ends at its lifetime or when
// its own circle, where it was cast, first touches an enemy.
class SPlayerZelphineBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 59;

    explicit SPlayerZelphineBulletSpell(const Game::BulletParameter& set);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// Her gates in her field of the server world, oldest first.
std::vector<SPlayerZelphineBulletSub1*> GatesOf(const Game::ServerBullet& bullet);

// Heroine kind 18 in the server world.
class SPlayerZelphine : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 18;

    SPlayerZelphine() : ServerHeroine("PlayerZelphine") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
