#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"
#include "model/player/ZelphineGates.h"

namespace KwM::Player {

// Zelphine's straight shot (bullet kind 56): the normal set's damage at every level, its lifetime
// and speed, and a hit radius of 2.
class PlayerZelphineBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 56;
    static constexpr float kHitRadius = 2.0f;

    PlayerZelphineBullet(const Game::BulletParameter& set) : NormalBullet(set, 0) { circleRadius = kHitRadius; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// The clients' copies of her skills read their lifetime and radius from her sets. The gates and
// Sub2 run the server's rules on this client's objects, so that her own client carries her
// through her gates at once; made for a bullet that no player owns (an enemy's of the same kind)
// they only show the server's bullet.
class PlayerZelphineMirror : public Game::ClientBullet {
public:
    void Update() override;

protected:
    explicit PlayerZelphineMirror(const char* setKey);
    // The kind's own rules, each step of a bullet a player owns.
    virtual void Act() = 0;

    float reach_ = 0.0f;
};

// A gate (bullet kind 57).
class PlayerZelphineBulletSub1 : public PlayerZelphineMirror {
public:
    static constexpr uint8_t kKind = 57;

    PlayerZelphineBulletSub1() : PlayerZelphineMirror("PlayerZelphine_Bullet_Sub1") {}
    uint8_t GetBulletKind() const override { return kKind; }

    GateState gate;

protected:
    void Act() override;
};

// The gate throw (bullet kind 58). What its circle touches where it lands is the server's to find.
class PlayerZelphineBulletSub2 : public PlayerZelphineMirror {
public:
    static constexpr uint8_t kKind = 58;

    PlayerZelphineBulletSub2() : PlayerZelphineMirror("PlayerZelphine_Bullet_Sub2") {}
    uint8_t GetBulletKind() const override { return kKind; }

protected:
    void Act() override;

private:
    bool done_ = false;
};

// The Spell (bullet kind 59): only shown; the server sends the enemies back.
class PlayerZelphineBulletSpell : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 59;

    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override {}
};

// Heroine kind 18 on the clients. Her three skills are aimed as circles.
class PlayerZelphine : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 18;

    PlayerZelphine();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
