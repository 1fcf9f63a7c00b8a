#pragma once

#include <cstdint>
#include <initializer_list>

#include "model/common/DamageInfo.h"
#include "model/server/BulletParameter.h"
#include "model/server/SEnemy.h"
#include "model/server/ServerBullet.h"

// Rules that several named bosses share: the two roles of a boss that can fight on either side,
// the HP steps at which a boss pays the players, the explosions it shrugs off, and the nature
// stones it takes with it on the stage of chapter 22.
namespace KwM::Enemy {

// A boss that walks the stage for the enemies opens a boss cut-in; placed on the players' side it
// is an ally with a quarter of its HP. Called as its body is made, with the stage's values in.
void TakeBossOrAllyRole(Game::SEnemy& boss);

// An idle ally without a target walks out to the point 512 past the centre of the entrance of its
// goal index, in the entrance's depth direction. A goal index that names no entrance of the stage
// leaves it standing.
void WalkOutWhenIdle(Game::SEnemy& ally);

// The HP at which a boss next pays. Each time its HP is below the threshold, the threshold drops
// by a share of its maximum HP; one step a tick, so one big hit pays over several ticks.
class PayThreshold {
public:
    explicit PayThreshold(float share) : share_(share) {}

    // The first threshold, at `first` of the maximum HP the boss starts with (the stage's values
    // in), so that a stage that scales its HP scales its steps too.
    void Start(const Game::SEnemy& boss, float first);
    // Steps the threshold when the boss's HP is below it; whether it did.
    bool Step(const Game::SEnemy& boss);
    // The whole part of the share of the boss's money.
    int32_t Payment(const Game::SEnemy& boss) const;

    int32_t next = 0;

private:
    float share_;
};

// The twins' stage mode: twice the HP, and the first step at 90 percent of it.
void DoubleForTheMode(Game::SEnemy& boss, PayThreshold& pay);
// The twins' step: once a tick, a boss below its threshold starts again from its spawn point and
// pays its share.
void StepBackAndPay(Game::SEnemy& boss, PayThreshold& pay);

// Gives a skill box the set's lifetime, Width x Height pushed DistanceForwardOffset along its way,
// the attack, the side it hits and the most targets it hits.
void FitBox(Game::ServerBullet& box, const Game::BulletParameter& set, float attack, uint8_t side, int32_t maxHits);

// A hit of one of the kinds deals 1; any other hit is passed on unchanged.
Game::DamageInfo OneForKinds(const Game::DamageInfo& info, std::initializer_list<uint8_t> kinds);

// The Decoy's and the Bomb's explosion, the MineBomb's, and the cannon tower's shell.
constexpr uint8_t kDecoyBlastKind = 89;
constexpr uint8_t kMineBlastKind = 90;
constexpr uint8_t kCannonShellKind = 99;

// On the stage of chapter 22, every nature stone on the boss's part of the field breaks: the left
// part for `left`, up to x 736, else the right part from x 736.
void BreakNatureStones(Game::SEnemy& boss, bool left);

}  // namespace KwM::Enemy
