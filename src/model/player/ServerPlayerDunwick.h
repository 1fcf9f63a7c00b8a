#pragma once

#include <cstdint>

#include "model/player/DunwickSpellScales.h"
#include "model/player/ServerHeroine.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// Sub1 (bullet kind 80): on its second tick it puts a barricade on the centre of the tile under it,
// facing its way, that loses 60 HP every 60 x (1 + 0.2 x level) ticks. It touches nothing itself.
// Where the tile takes none (a wall, or her own tile), she gets her MP back.
class ServerDunwickBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 80;

    ServerDunwickBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    void PutBarricade();

    int32_t level_ = 0;
    float cost_ = 0.0f;  // the MP she paid for it
};

// Sub2 (bullet kind 81): on its second tick it calls a minion to exactly where it stands (none when
// the spot is taken), with 10 % more HP per level of her MobHPUp, after making room under the cap
// of six for each Dunwick.
class ServerDunwickBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 81;
    static constexpr int32_t kMinionsPerDunwick = 6;

    ServerDunwickBulletSub2(const Game::BulletParameter& set, int32_t summonLevel);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    void CallMinion();

    int32_t summonLevel_ = 0;
};

// The Spell (bullet kind 82): Ex1 ticks after it is put down, Dunwick and those of her minions
// within its Radius take the Spell's effect for "_Duration" x (1 + 0.2 x level) ticks. Units that
// come later or stand further off do not.
class ServerDunwickBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 82;

    ServerDunwickBulletSpell(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    void Empower();

    float reach_ = 0.0f;
    float effectLength_ = 0.0f;
    float triggerFrame_ = 0.0f;
};

// The Spell on a heroine or an enemy: every tick her attack multiplier, the damage she takes and
// her speed are scaled by the Spell's three factors. The clients show it big (object effect 6).
class ServerDunwickAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "__PlayerDunwick";
    static constexpr uint8_t kVisualType = 14;
    static constexpr uint8_t kObjectType = 6;

    ServerDunwickAffecter() : SCharactorAffecter(0, kVisualType, kObjectType), scales_(DunwickSpellScales::Load()) {}
    void Apply(Game::SCharactor& owner) override;

private:
    DunwickSpellScales scales_;
};

// Heroine kind 10 in the server world.
class ServerPlayerDunwick : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 10;

    ServerPlayerDunwick() : ServerHeroine("PlayerDunwick") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    // Sub1 with its level, Sub2 with her MobHPUp level, the Spell with its level.
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
