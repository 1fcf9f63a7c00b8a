#pragma once

#include <cstdint>

#include "model/player/ServerHeroine.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// The dash (Sub1; bullet kind 30, or 31 when the copy dashes): it deals nothing itself and only
// tells the clients, whose mirrors carry the dasher and cut what lies on the way.
class ServerKestrinSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 30;
    static constexpr uint8_t kCopyKind = 31;

    ServerKestrinSub1(const Game::BulletParameter& set, bool byCopy);
    uint8_t GetBulletKind() const override { return byCopy_ ? kCopyKind : kKind; }

private:
    bool byCopy_;
};

// The second slash (Sub2, bullet kind 32): it waits and, two ticks before it ends, makes a slash
// ahead of where it stands.
class ServerKestrinSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 32;
    static constexpr const char* kSlashSet = "PlayerKestrin_Bullet_Sub2Slash";

    explicit ServerKestrinSub2(const Game::BulletParameter& set) { lifetime = Game::TruncateToInt32(set.existingTime); }
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// The slash of Sub2 (bullet kind 33): a still rectangle that cuts up to 30 enemies once each.
class ServerKestrinSlash : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 33;

    ServerKestrinSlash(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// The Spell (bullet kind 34): it holds Kestrin's copy, which leaves the world with it.
class ServerKestrinSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 34;

    ServerKestrinSpell(const Game::BulletParameter& set, int32_t level, ReferencePtr<Game::SCharactor> copy);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnDetached(Game::SWorld& formerWorld) override;

private:
    ReferencePtr<Game::SCharactor> copy_;
};

// What Kestrin and her copy share in the server world: her values and the dash.
class ServerPlayerKestrinBase : public ServerHeroine {
public:
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

protected:
    explicit ServerPlayerKestrinBase(bool copy) : ServerHeroine("PlayerKestrin"), copy_(copy) {}

private:
    bool copy_;
};

// Heroine kind 6 in the server world. An enemy within 32 of her halves the damage she takes; her
// Spell puts a copy of her 32 to her left, which dies with her.
class ServerPlayerKestrin : public ServerPlayerKestrinBase {
public:
    static constexpr uint8_t kKind = 6;
    static constexpr float kGuardRadius = 32.0f;
    static constexpr float kGuardFactor = 0.5f;

    ServerPlayerKestrin() : ServerPlayerKestrinBase(false) {}
    uint8_t GetPlayerKind() const override { return kKind; }
    void Update() override;
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

private:
    ReferencePtr<Game::ServerBullet> MakeCopy(const Game::BulletParameter& set, int32_t level);
};

// Kind 15: Kestrin's copy, one of her player's extra heroine objects. It dashes, but its Sub2
// and Spell make nothing.
class ServerPlayerKestrinCopy : public ServerPlayerKestrinBase {
public:
    static constexpr uint8_t kKind = 15;

    ServerPlayerKestrinCopy() : ServerPlayerKestrinBase(true) { heroine = false; }
    uint8_t GetPlayerKind() const override { return kKind; }
};

}  // namespace KwM::Player
