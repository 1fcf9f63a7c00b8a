#pragma once

#include <cstdint>
#include <vector>

#include "model/player/ServerHeroine.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// Holds an enemy in place while it lasts; unlike a stun it still lets the enemy attack. The
// clients show it with their stun effect (object type 2).
class SPlayerVostrineBulletStunAffecter : public Game::SCharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 2;

    SPlayerVostrineBulletStunAffecter() : SCharactorAffecter(0, 0, kObjectType) {}
    void Apply(Game::SCharactor& owner) override;
};

// Sub1 (bullet kind 6): a still rectangle ahead of Vostrine that latches onto the first enemy it
// touches, holds it until the rectangle ends, and every tick drains Attack / ExistingTime of its
// HP (the attack grown by a fifth per level), half of which she gains. It latches onto one enemy
// in its whole life: when that one dies the rest of its life drains nothing.
class SPlayerVostrineBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 6;
    static constexpr uint8_t kDrainKind = 2;  // the damage kind of each tick's drain
    static constexpr const char* kHoldName = "PlayerVostrineBulletSub1";
    static constexpr float kHealShare = 0.5f;

    SPlayerVostrineBulletSub1(const Game::BulletParameter& set, int32_t level, Game::SPlayer& heroine);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;
    void OnDetached(Game::SWorld& formerWorld) override;

private:
    float drainPerTick_ = 0.0f;
    ReferencePtr<Game::SPlayer> heroine_;
    ReferencePtr<Game::SCharactor> latched_;
};

// The Spell (bullet kind 8): a still circle that holds every enemy it touches, up to 30, until it
// ends, and every third tick deals its attack (grown by a fifth per level) to each of them.
class SPlayerVostrineBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 8;
    static constexpr const char* kHoldName = "PlayerVostrineBulletSpell";
    static constexpr int32_t kHits = 30;
    static constexpr int32_t kPeriod = 3;

    SPlayerVostrineBulletSpell(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;
    void OnDetached(Game::SWorld& formerWorld) override { held_.clear(); }

private:
    int32_t damage_ = 0;
    std::vector<ReferencePtr<Game::SCharactor>> held_;
};

// Heroine kind 4 in the server world. Her Sub2 is made by the clients: here it only costs MP.
class SPlayerVostrine : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 4;

    SPlayerVostrine() : ServerHeroine("PlayerVostrine") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    void Update() override;
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
