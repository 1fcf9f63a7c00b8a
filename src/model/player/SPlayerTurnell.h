#pragma once

#include <cstdint>

#include "model/player/LevelScale.h"
#include "model/player/ServerHeroine.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// The clients show each of Turnell's effects with the betrayal look.
constexpr uint8_t kTurnellVisualType = 9;

// While it lasts, the enemy holding it walks back toward where it came from.
class SPlayerTurnellBulletSub1Affecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "PlayerTurnellBulletSub1";

    SPlayerTurnellBulletSub1Affecter() : SCharactorAffecter(0, kTurnellVisualType, 0) {}
    void Apply(Game::SCharactor& owner) override;
};

// While it lasts, the enemy holding it fights for the players, when it is one that may be turned;
// otherwise it runs and shows without effect.
class SPlayerTurnellBulletSub2Affecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "PlayerTurnellBulletSub2";

    SPlayerTurnellBulletSub2Affecter() : SCharactorAffecter(0, kTurnellVisualType, 0) {}
    void Apply(Game::SCharactor& owner) override;
};

// The Spell's turning effect: the Sub2's, under a name of its own.
class SPlayerTurnellBulletSpellAffecter : public SPlayerTurnellBulletSub2Affecter {
public:
    static constexpr const char* kName = "PlayerTurnellBulletSpell";
};

// A still circle that puts its timed effect on up to `Hits` enemies it touches, for Duration
// grown by a fifth per level; an enemy already holding the effect has it started over at that
// length. It deals no damage, and its own lifetime does not grow with the level.
template <class Affecter, uint8_t Kind, int32_t Hits>
class SPlayerTurnellSkillBullet : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = Kind;

    SPlayerTurnellSkillBullet(const Game::BulletParameter& set, int32_t level)
        : effectLength_(set.duration * SkillScale(level))
    {
        lifetime = Game::TruncateToInt32(set.existingTime);
        radius = set.radius;
        maxHits = Hits;
    }
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override
    {
        RefreshOrOfferAffecter<Affecter>(character, Affecter::kName, EffectFrames());
    }

    int32_t EffectFrames() const { return Game::TruncateToInt32(effectLength_); }

private:
    float effectLength_ = 0.0f;
};

// Sub1 (bullet kind 44): sends up to 30 enemies back.
using SPlayerTurnellBulletSub1 = SPlayerTurnellSkillBullet<SPlayerTurnellBulletSub1Affecter, 44, 30>;
// Sub2 (bullet kind 45): turns the first enemy it touches.
using SPlayerTurnellBulletSub2 = SPlayerTurnellSkillBullet<SPlayerTurnellBulletSub2Affecter, 45, 1>;
// The Spell (bullet kind 46): turns up to 30 enemies.
using SPlayerTurnellBulletSpell = SPlayerTurnellSkillBullet<SPlayerTurnellBulletSpellAffecter, 46, 30>;

// Heroine kind 16 in the server world.
class SPlayerTurnell : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 16;

    SPlayerTurnell() : ServerHeroine("PlayerTurnell") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
