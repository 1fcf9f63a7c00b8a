#pragma once

#include <cstdint>

#include "model/enemy/KnockBackBullet.h"
#include "model/enemy/LingeringBullet.h"
#include "model/enemy/ServerEnemy.h"
#include "model/server/SCharactorAffecter.h"

// The named bosses in the server world (kinds 21-23 and 25-33 but 30). None can be turned to the
// players' side or pushed back; their normal attacks are the clients' shots (EnemyBosses.h), and
// the skills of the second slot are the server bullets and effects here.
namespace KwM::Enemy {

// A server skill bullet told apart by its bullet kind.
template <uint8_t Kind, class Base = Game::ServerBullet>
class SEnemySkillBullet : public Base {
public:
    static constexpr uint8_t kKind = Kind;
    uint8_t GetBulletKind() const override { return Kind; }
};

// What sets a boss apart from a wave enemy: its arrival opens a boss cut-in (or, for a companion,
// only marks the wave as a boss's), it is never turned or pushed back, and its level is only
// stored: it keeps the table's HP, so that it arrives whole and the stage's HP factor raises it.
class ServerBoss : public ServerEnemy {
public:
    enum class Arrival { kCutin, kCompanion, kNone };
    static constexpr uint8_t kSkillSlots = 0b11;  // "_Bullet" and "_Bullet_Sub1"
    static constexpr int32_t kSkill = 1;

    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }

protected:
    ServerBoss(std::string_view prefix, uint8_t sets, Arrival arrival = Arrival::kCutin);
    // Sends the skill's lingering box on the side: Attack x (1 + 0.2 x level), up to 300 targets
    // between two resets of its hits.
    void ShootLingeringBox(Game::ServerBullet& box, uint8_t side);
};

// Kinds 21-23, the fairy trio: the base's attack cycle with one slot and no skill.
class SEnemyGlimbry : public ServerBoss {
public:
    static constexpr uint8_t kKind = 21;
    SEnemyGlimbry() : ServerBoss("EnemyGlimbry", 1) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    // Keeps "_HP" as the table gives it, fraction and all.
    void SetLevel(int32_t value) override;
};

// Glimbry's two companions take the wave enemies' level rule.
class SEnemyHushwen : public ServerBoss {
public:
    static constexpr uint8_t kKind = 22;
    SEnemyHushwen() : ServerBoss("EnemyHushwen", 1, Arrival::kCompanion) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    LevelRule GetLevelRule() const override { return LevelRule::kWave; }
};

class SEnemyVesperin : public ServerBoss {
public:
    static constexpr uint8_t kKind = 23;
    SEnemyVesperin() : ServerBoss("EnemyVesperin", 1, Arrival::kCompanion) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    LevelRule GetLevelRule() const override { return LevelRule::kWave; }
};

// A lingering box that hits what it passes again once per re-hit interval (Ex1 ticks).
template <uint8_t Kind>
using SLingeringBox = SEnemySkillBullet<Kind, LingeringBullet>;
using SEnemyBraskorBulletSub1 = SLingeringBox<36>;
using SEnemyQuenbyBulletSub1 = SLingeringBox<12>;

// Kind 25: her skill is a lingering box on the enemies' side, 20 percent stronger per level.
class SEnemyBraskor : public ServerBoss {
public:
    static constexpr uint8_t kKind = 25;
    SEnemyBraskor() : ServerBoss("EnemyBraskor", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

// Kind 26: her skill calls six fairies onto points around her, which walk to her goal.
class SEnemyTamsel : public ServerBoss {
public:
    static constexpr uint8_t kKind = 26;
    static constexpr int32_t kSummons = 6;
    static constexpr float kSummonDistance = 32.0f;
    static constexpr float kSummonScatter = 128.0f;

    SEnemyTamsel() : ServerBoss("EnemyTamsel", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

using SEnemyAshvelBulletSub1 = SEnemySkillBullet<61>;

// Kind 27: her skill waits until she is below a quarter of her HP; then it fires a blast and heals
// her fully, at most three times.
class SEnemyAshvel : public ServerBoss {
public:
    static constexpr uint8_t kKind = 27;
    static constexpr int32_t kRevivals = 3;
    static constexpr int32_t kHeldCoolDown = 10;

    SEnemyAshvel() : ServerBoss("EnemyAshvel", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
    void UseSkill(int32_t type) override;

    int32_t revivals = kRevivals;
};

// Turnell's reversal: a heroine it sits on moves against her input on her own client.
class SEnemyTurnellAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "__EnemyTurnell";
    static constexpr int32_t kFrames = 360;
    static constexpr uint8_t kVisualType = 15;
    static constexpr uint8_t kObjectType = 5;
    SEnemyTurnellAffecter() : SCharactorAffecter(kFrames, kVisualType, kObjectType) {}
};

// Turnell's skill shot: each character it hits carries the reversal for 360 ticks from that hit.
class SEnemyTurnellBulletSub1 : public SEnemySkillBullet<44> {
public:
    void OnHit(Game::SCharactor& character) override;
};

// Kind 28: her skill shot reverses the controls of the heroines it hits.
class SEnemyTurnell : public ServerBoss {
public:
    static constexpr uint8_t kKind = 28;
    SEnemyTurnell() : ServerBoss("EnemyTurnell", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

// Dunwick's buff: twice the attack, half the damage taken, 80 percent of the speed.
class SEnemyDunwickAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "__EnemyDunwick";
    static constexpr int32_t kFrames = 360;
    static constexpr uint8_t kVisualType = 14;
    static constexpr uint8_t kObjectType = 4;
    SEnemyDunwickAffecter() : SCharactorAffecter(kFrames, kVisualType, kObjectType) {}
    void Apply(Game::SCharactor& owner) override;
};

using SEnemyDunwickBulletSub1 = SEnemySkillBullet<82, KnockBackBullet>;

// Kind 29: her skill is a knock-back wave that also gives her the buff for 360 ticks (renewed, never
// stacked, by the next use).
class SEnemyDunwick : public ServerBoss {
public:
    static constexpr uint8_t kKind = 29;
    SEnemyDunwick() : ServerBoss("EnemyDunwick", kSkillSlots) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
};

// Kind 31: a boss with only the normal attack.
class SEnemyQuillet : public ServerBoss {
public:
    static constexpr uint8_t kKind = 31;
    SEnemyQuillet() : ServerBoss("EnemyQuillet", 1) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 32: a boss with only the normal attack that hunts the nearest heroine instead of walking to
// her goal.
class SEnemyVelloran : public ServerBoss {
public:
    static constexpr uint8_t kKind = 32;
    SEnemyVelloran();
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 33: her skill is a lingering box on her own side. On the enemies' side she is a boss; placed
// on the players' side she is an ally with a quarter of her HP that walks out toward the entrance
// of her goal index whenever she is idle.
class SEnemyQuenby : public ServerBoss {
public:
    static constexpr uint8_t kKind = 33;

    SEnemyQuenby() : ServerBoss("EnemyQuenby", kSkillSlots, Arrival::kNone) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void CreateBody() override;
    void Update() override;
    void UseSkill(int32_t type) override;
};

}  // namespace KwM::Enemy
