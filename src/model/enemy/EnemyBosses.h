#pragma once

#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/client/ClientBullet.h"
#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyShot.h"

// The named bosses on the clients (kinds 21-23 and 25-33 but 30). They deal their normal damage
// only through these shots; the skills are the server's (SEnemyBosses.h).
namespace KwM::Enemy {

// A shot of the fairy trio: kind 72 from an enemy in stage mode 0, 73 from one in a mode.
class EnemyTrioBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kPlainKind = 72;
    static constexpr uint8_t kModeKind = 73;

    uint8_t GetBulletKind() const override { return kind; }

    uint8_t kind = kPlainKind;
};
using EnemyGlimbryBullet = EnemyTrioBullet;
using EnemyHushwenBullet = EnemyTrioBullet;
using EnemyVesperinBullet = EnemyTrioBullet;

// Kinds 21-23, the fairy trio. In stage mode 0 each attack is one shot along the facing. In a mode
// an attack fires nothing itself but (re)starts a burst: fifteen shots, one every 20 frames, each
// turned 45 degrees further, which also hit traps; a stunned or frozen member holds its burst.
class EnemyFairyTrio : public ClientEnemy {
public:
    static constexpr int32_t kBurstSpacing = 20;
    static constexpr int32_t kBurstLength = 300;  // frames; a counter at or past it runs no burst
    static constexpr float kBurstTurnDegrees = 45.0f;

    void Update() override;
    void FireBullet(int32_t type) override;

    int32_t burstCounter = 1000;  // no burst until the first attack in a mode

protected:
    EnemyFairyTrio(std::string_view prefix, float normalSpeedFactor, float burstSpeedFactor);

private:
    void ShootTrio(int32_t type, float turnDegrees, float speedFactor);

    float normalSpeedFactor_;
    float burstSpeedFactor_;
};

class EnemyGlimbry : public EnemyFairyTrio {
public:
    static constexpr uint8_t kKind = 21;
    EnemyGlimbry() : EnemyFairyTrio("EnemyGlimbry", 1.0f, 0.75f) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

class EnemyHushwen : public EnemyFairyTrio {
public:
    static constexpr uint8_t kKind = 22;
    EnemyHushwen() : EnemyFairyTrio("EnemyHushwen", 0.75f, 1.0f) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

class EnemyVesperin : public EnemyFairyTrio {
public:
    static constexpr uint8_t kKind = 23;
    EnemyVesperin() : EnemyFairyTrio("EnemyVesperin", 1.0f, 0.75f) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// A boss whose attack is one shot along its facing from its own position, pushing what it hits by
// Ex1 of its set. `Names` gives the kind, its shot's kind and its prefix.
template <class Names>
class EnemySingleShotBoss : public ClientEnemy {
public:
    static constexpr uint8_t kKind = Names::kKind;
    using Bullet = EnemyShot<Names::kBullet>;

    EnemySingleShotBoss() : ClientEnemy(Names::kPrefix, true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override
    {
        if (IsShotType(type)) Shoot<Bullet>(type, {.pushes = true});
    }
};

struct BraskorNames {
    static constexpr uint8_t kKind = 25, kBullet = 35;
    static constexpr const char* kPrefix = "EnemyBraskor";
};
struct TamselNames {
    static constexpr uint8_t kKind = 26, kBullet = 64;
    static constexpr const char* kPrefix = "EnemyTamsel";
};
struct TurnellNames {
    static constexpr uint8_t kKind = 28, kBullet = 43;
    static constexpr const char* kPrefix = "EnemyTurnell";
};
struct QuilletNames {
    static constexpr uint8_t kKind = 31, kBullet = 85;
    static constexpr const char* kPrefix = "EnemyQuillet";
};
struct VelloranNames {
    static constexpr uint8_t kKind = 32, kBullet = 84;
    static constexpr const char* kPrefix = "EnemyVelloran";
};
struct QuenbyNames {
    static constexpr uint8_t kKind = 33, kBullet = 9;
    static constexpr const char* kPrefix = "EnemyQuenby";
};
using EnemyBraskor = EnemySingleShotBoss<BraskorNames>;
using EnemyTamsel = EnemySingleShotBoss<TamselNames>;
using EnemyTurnell = EnemySingleShotBoss<TurnellNames>;
using EnemyQuillet = EnemySingleShotBoss<QuilletNames>;
using EnemyVelloran = EnemySingleShotBoss<VelloranNames>;
using EnemyQuenby = EnemySingleShotBoss<QuenbyNames>;
using EnemyBraskorBullet = EnemyBraskor::Bullet;
using EnemyTamselBullet = EnemyTamsel::Bullet;
using EnemyTurnellBullet = EnemyTurnell::Bullet;
using EnemyQuilletBullet = EnemyQuillet::Bullet;
using EnemyVelloranBullet = EnemyVelloran::Bullet;
using EnemyQuenbyBullet = EnemyQuenby::Bullet;

// This client's own draw of 0 to 1 for the spread of a shot (0 outside a world).
float SpreadDraw(const Game::Enemy& enemy);

// A boss whose attack is a volley of the set's Count shots, each turned by a random share of the
// set's Angle drawn from this client's own random numbers (so peers show different spreads).
template <class Bullet>
class EnemyVolleyBoss : public ClientEnemy {
public:
    void Update() override
    {
        if (VolleyShotDue()) Shoot<Bullet>(volleyType, rule_, SpreadDegrees(SpreadDraw(*this)));
        ClientEnemy::Update();
    }
    void FireBullet(int32_t type) override { StartVolley(type); }

protected:
    EnemyVolleyBoss(std::string_view prefix, const ShotRule& rule) : ClientEnemy(prefix, true), rule_(rule) {}
    // The turn of one shot in degrees for a draw of 0 to 1.
    virtual float SpreadDegrees(float draw) const = 0;

private:
    ShotRule rule_;
};

using EnemyAshvelBullet = EnemyShot<60>;
using EnemyDunwickBullet = EnemyShot<79>;

// Kind 27: every shot leaves to the same side of the facing, between Angle and half of it toward
// smaller angles, from her own position.
class EnemyAshvel : public EnemyVolleyBoss<EnemyAshvelBullet> {
public:
    static constexpr uint8_t kKind = 27;
    EnemyAshvel() : EnemyVolleyBoss("EnemyAshvel", {.pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }

protected:
    float SpreadDegrees(float draw) const override { return (draw * 0.5f - 1.0f) * Set().angle; }
};

// Kind 29: shots spread over Angle centred on the facing, leaving DistanceForward ahead along their
// way.
class EnemyDunwick : public EnemyVolleyBoss<EnemyDunwickBullet> {
public:
    static constexpr uint8_t kKind = 29;
    EnemyDunwick() : EnemyVolleyBoss("EnemyDunwick", {.startsAhead = true, .pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }

protected:
    float SpreadDegrees(float draw) const override { return (draw - 0.5f) * Set().angle; }
};

// Turnell's reversal on the clients: while it lasts, the heroine it sits on moves against her input.
class EnemyTurnellAffecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 5;
    static constexpr const char* kName = "__EnemyTurnell";

    EnemyTurnellAffecter();
    void Apply(Game::Charactor& character) override;
    const char* GetName() const override { return kName; }
};

// Dunwick's buff on the clients: her shots hit twice as hard, hits found here count half, and she
// is drawn at boss size.
class EnemyDunwickAffecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 4;
    static constexpr const char* kName = "__EnemyDunwick";

    EnemyDunwickAffecter();
    void Apply(Game::Charactor& character) override;
    const char* GetName() const override { return kName; }
};

}  // namespace KwM::Enemy
