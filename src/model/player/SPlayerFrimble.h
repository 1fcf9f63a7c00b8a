#pragma once

#include <cstdint>
#include <memory>

#include "model/player/ServerHeroine.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// Sub1 (bullet kind 25): a still burst that hits up to 300 enemies with its attack and freezes each
// for truncate(Ex1), both grown by a fifth per level (the freeze scaled by the enemy's stun
// efficacy); a longer freeze already running is kept.
class SPlayerFrimbleBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 25;
    static constexpr int32_t kHits = 300;

    SPlayerFrimbleBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;

private:
    int32_t iceFrames_ = 0;
};

// Sub2 (bullet kind 26): one of three waves fanned out at -30, 0 and +30 degrees, flying straight
// and hitting and freezing up to 30 enemies as Sub1 does.
class SPlayerFrimbleBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 26;
    static constexpr int32_t kHits = 30;

    SPlayerFrimbleBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;

private:
    float speed_ = 0.0f;
    int32_t iceFrames_ = 0;
};

// What a chain of ice carries from link to link: the chain set and the freeze of every link (120
// ticks grown by a fifth per level of the Spell that started it). It lives as long as its last
// link.
struct FrimbleChain {
    Game::BulletParameter set;
    float frames = 0.0f;
};

// The Spell (bullet kind 27): a still burst that hits up to 30 enemies with its attack (grown by a
// fifth per level) and starts a chaining ice on each.
class SPlayerFrimbleBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 27;
    static constexpr int32_t kHits = 30;
    static constexpr float kChainFrames = 120.0f;

    SPlayerFrimbleBulletSpell(const Game::BulletParameter& set, int32_t level, const Game::BulletParameter& chainSet);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;

private:
    std::shared_ptr<const FrimbleChain> chain_;
};

// A link of the chaining ice (bullet kind 28), left where it froze an enemy: once older than the
// chain set's Ex1 it passes the ice on to every enemy that comes within its radius, up to 30.
// Enemies it touched before are only recorded.
class SPlayerFrimbleChainningIce : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 28;
    static constexpr int32_t kHits = 30;
    static constexpr const char* kIceName = "SPlayerFrimbleChainningIce";

    explicit SPlayerFrimbleChainningIce(std::shared_ptr<const FrimbleChain> chain);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;

    // Freezes the enemy under the chain's name and leaves a new link on it, made by `dealer`; an
    // enemy still frozen by a chain only has "iced" traced.
    static void Chain(Game::SCharactor& target, const std::shared_ptr<const FrimbleChain>& chain,
                      const Game::ServerBullet& dealer);

private:
    std::shared_ptr<const FrimbleChain> chain_;
};

// Heroine kind 5 in the server world.
class SPlayerFrimble : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 5;
    static constexpr const char* kSpellSet = "PlayerFrimble_Bullet_Spell";
    static constexpr const char* kChainSet = "PlayerFrimble_Bullet_ChainningIce";
    static constexpr float kSideWaveAngle = 30.0f;  // degrees either side of her facing

    // Her chain set is read as she is made, as her other sets are.
    SPlayerFrimble() : ServerHeroine("PlayerFrimble") { chainSet_.Load(kChainSet); }
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

private:
    Game::BulletParameter chainSet_;

    // A side wave, turned from her facing by the angle, set off at her own height.
    void AddSideWave(const Game::BulletParameter& set, int32_t level, float degrees);
};

}  // namespace KwM::Player
