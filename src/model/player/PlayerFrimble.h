#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Frimble's straight shot (bullet kind 24): the usual normal shot, hitting one enemy.
class PlayerFrimbleBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 24;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// The client mirror of one of her server bullets: it only carries its kind, its position (which
// the server's states move) and a lifetime for its view; it hits nothing.
template <uint8_t Kind>
class PlayerFrimbleMirror : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = Kind;

    uint8_t GetBulletKind() const override { return kKind; }

protected:
    explicit PlayerFrimbleMirror(int32_t life) { lifetime = life; }
};

// The freezing burst (bullet kind 25).
class PlayerFrimbleBulletSub1 : public PlayerFrimbleMirror<25> {
public:
    PlayerFrimbleBulletSub1() : PlayerFrimbleMirror(100000) {}
};

// A freezing wave (bullet kind 26).
class PlayerFrimbleBulletSub2 : public PlayerFrimbleMirror<26> {
public:
    PlayerFrimbleBulletSub2() : PlayerFrimbleMirror(120) {}
};

// The chaining burst (bullet kind 27), for the Spell set's lifetime.
class PlayerFrimbleBulletSpell : public PlayerFrimbleMirror<27> {
public:
    PlayerFrimbleBulletSpell();
};

// A link of the chaining ice (bullet kind 28), for the chain set's lifetime.
class PlayerFrimbleChainningIce : public PlayerFrimbleMirror<28> {
public:
    PlayerFrimbleChainningIce();
};

// Heroine kind 5 on the clients. Her Sub1 and Spell are aimed as circles, her Sub2 as a rectangle.
class PlayerFrimble : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 5;

    PlayerFrimble();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
