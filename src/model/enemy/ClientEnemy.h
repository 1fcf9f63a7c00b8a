#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/client/ClientBullet.h"
#include "model/client/Enemy.h"
#include "model/common/ReferenceObject.h"
#include "model/server/BulletParameter.h"

namespace KwM::Enemy {

// The client half of every enemy kind. Its constructor reads "_HP" and "_Money" under the kind's
// prefix, and the normal bullet set ("_Bullet") for a kind that shoots. The server decides when the
// enemy attacks; each attack command calls FireBullet, where a kind builds its shots with Shoot,
// at once or over the frames of a volley (StartVolley, VolleyShotDue).
class ClientEnemy : public Game::Enemy {
public:
    static constexpr int32_t kAttackWithoutPath = 4;  // an attack on the traps in the way

    // The normal bullet set; not loaded for a kind that does not shoot.
    const Game::BulletParameter& Set() const { return set_; }

protected:
    // How a kind's shots differ: whether the damage is the set's whole Attack, the hit radius,
    // whether the shot vanishes at its last hit or flies on to the end of its life, whether it
    // starts DistanceForward ahead of the enemy along its way, whether it pushes what it hits by
    // Ex1 along its way, a factor on the set's Speed, whether it hits with the set's Width x Height
    // box (DistanceForwardOffset ahead of it) instead of a circle, how many hits it makes, and the
    // set it takes its values from.
    struct ShotRule {
        bool truncatedAttack = false;
        float radius = 0.0f;  // 0: the set's Radius
        bool vanishes = true;
        bool startsAhead = false;
        bool pushes = false;
        float speedFactor = 1.0f;
        bool box = false;
        int32_t hits = 1;
        const Game::BulletParameter* set = nullptr;  // null: the normal set
    };

    ClientEnemy(std::string_view prefix, bool shoots);

    // Whether the attack type makes the normal shots: an ordinary attack (0) or one on the traps in
    // the way (4).
    static bool IsShotType(int32_t type) { return type == 0 || type == kAttackWithoutPath; }

    // Adds a shot of the rule's set (the normal one unless it names another) to the enemy's field, along its facing turned by `turnDegrees`,
    // on the enemy's side; a shot of attack type 4 also hits blocking traps. The world holds it; null
    // when the enemy is in no world.
    template <class Bullet>
    Bullet* Shoot(int32_t type, const ShotRule& rule, float turnDegrees = 0.0f)
    {
        auto bullet = MakeReference<Bullet>();
        return Aim(*bullet, type, rule, turnDegrees) ? bullet.get() : nullptr;
    }
    // One shot per turn, as a fan.
    template <class Bullet>
    void ShootFan(int32_t type, const ShotRule& rule, std::span<const float> turnsDegrees)
    {
        for (const float turn : turnsDegrees) Shoot<Bullet>(type, rule, turn);
    }

    // A volley of the normal set: Count shots, AttackSpeed frames apart in time with DelayTime,
    // counted in the enemy's frames since the attack began. StartVolley (from FireBullet) begins one
    // for attack types 0 and 4, over any running one; VolleyShotDue tells, before the base update,
    // whether a shot falls on this frame.
    void StartVolley(int32_t type);
    bool VolleyShotDue() const;

    int32_t volleyType = -1;  // the attack type of the running volley; -1 before the first

private:
    bool Aim(Game::ClientBullet& bullet, int32_t type, const ShotRule& rule, float turnDegrees);

    Game::BulletParameter set_;
};

// Whether a volley of the set shoots at `frame`: when frame - DelayTime is a whole number of
// AttackSpeed frames and the Count shots' time has not run out. An AttackSpeed below 1 counts as 1.
bool VolleyShoots(const Game::BulletParameter& set, int32_t frame);

}  // namespace KwM::Enemy
