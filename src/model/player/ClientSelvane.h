#pragma once

#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// One of Selvane's three shots (bullet kind 51): the normal set's Attack grown by the level, flying
// straight; it hits one enemy.
class ClientSelvaneBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 51;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// The burning of her firewall as the clients know it (object effect type 7), while the server's
// lasts; the server burns and slows.
class ClientSelvaneSub1Affecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 7;

    ClientSelvaneSub1Affecter()
    {
        remainingFrames = kUntilRemoved;
        objectAffecterType = kObjectType;
    }
    const char* GetName() const override { return "__PlayerSelvaneSub1"; }
};

// Her Spell on the clients (object effect type 8), while the server's lasts: her Sub1 and Sub2
// cool-downs run down six times as fast.
class ClientSelvaneSpellAffecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 8;
    static constexpr int32_t kExtraCoolDown = 5;  // per step, besides the usual one

    ClientSelvaneSpellAffecter()
    {
        remainingFrames = kUntilRemoved;
        objectAffecterType = kObjectType;
    }
    void Apply(Game::Charactor& character) override;
    const char* GetName() const override { return "__PlayerSelvaneSpell"; }
};

// Heroine kind 21 on the clients. Her normal attack is a fan of three shots, Ex1 degrees apart,
// from where she stands; the firewall is aimed as a rectangle, the Ambrin as a circle and the Spell
// as a small circle around her. The battle display draws the cool-downs of her three skills.
class ClientSelvane : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 21;
    static constexpr int32_t kFanShots = 3;

    ClientSelvane();
    uint8_t GetPlayerKind() const override { return kKind; }
    // Adds the fan itself and gives the base no shot, so no random spread applies.
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
