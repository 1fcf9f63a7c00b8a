#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"

namespace KwM::Player {

// The slash of the normal attack (bullet kind 29): a still rectangle in front of the heroine that
// cuts up to 32 enemies once each for its lifetime, by the set's damage grown by the level. A hit
// on a trap carries a push of twice her lunge (Ex1 x 2) along her facing.
class ClientKestrinBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 29;
    static constexpr int32_t kHits = 32;
    static constexpr float kTrapPushScale = 2.0f;

    ClientKestrinBullet(const Game::BulletParameter& set, float facingX, float facingZ, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// The clients' copy of a dash (the server's Sub1): on the first step it finds its dasher in the
// bullet's field, carries her as far along her facing as there is room (the farthest free step of
// 8, past anything in the way, never off the field) and then cuts what lies on that stretch. Made
// for a bullet that no player owns (an enemy's of the same kind) it only shows the server's bullet.
class ClientKestrinSub1 : public Game::ClientBullet {
public:
    static constexpr int32_t kHits = 32;
    static constexpr float kStep = 8.0f;

    void Update() override;

    bool dashed = false;

protected:
    ClientKestrinSub1();
    // Whether the heroine is the kind that dashes with this bullet.
    virtual bool IsOwner(const Game::Player& heroine) const = 0;

private:
    Game::Player* FindOwner() const;
    void Dash(Game::Player& owner);

    bool scaled_ = false;
};

// The dash of Kestrin herself (bullet kind 30).
class ClientKestrinSub1ForInstance : public ClientKestrinSub1 {
public:
    static constexpr uint8_t kKind = 30;
    uint8_t GetBulletKind() const override { return kKind; }

protected:
    bool IsOwner(const Game::Player& heroine) const override;
};

// The dash of her copy (bullet kind 31).
class ClientKestrinSub1ForCopy : public ClientKestrinSub1 {
public:
    static constexpr uint8_t kKind = 31;
    uint8_t GetBulletKind() const override { return kKind; }

protected:
    bool IsOwner(const Game::Player& heroine) const override;
};

// What Kestrin and her copy share on the clients: her values, the aim of her skills and the
// normal slash, which carries the heroine forward.
class ClientPlayerKestrinBase : public ClientHeroine {
public:
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;

protected:
    ClientPlayerKestrinBase();
};

// Heroine kind 6 on the clients. An enemy within 32 of her halves the damage she takes. Once her
// Spell's copy is in the world, the copy follows her input: it walks, aims and attacks with her.
class ClientPlayerKestrin : public ClientPlayerKestrinBase {
public:
    static constexpr uint8_t kKind = 6;
    static constexpr float kGuardRadius = 32.0f;
    static constexpr float kGuardFactor = 0.5f;

    uint8_t GetPlayerKind() const override { return kKind; }
    void Update() override;
    void OnHoldButton() override;
    void MoveByInput(float inputX, float inputY) override;
    void Aim(float inputX, float inputY) override;
    void OnSkillInput(int32_t type, bool pushed = true) override;

    Game::Player* Copy() const { return copy_.get(); }

private:
    // The copy while it is in the world, else null.
    Game::Player* LiveCopy() const;
    void KeepCopy();

    ReferencePtr<Game::Player> copy_;
};

// Kind 15: Kestrin's copy on the clients. It has no input of its own; Kestrin's client gives it hers.
class ClientPlayerKestrinCopy : public ClientPlayerKestrinBase {
public:
    static constexpr uint8_t kKind = 15;

    ClientPlayerKestrinCopy() { excludedFromInput = true; }
    uint8_t GetPlayerKind() const override { return kKind; }
};

}  // namespace KwM::Player
