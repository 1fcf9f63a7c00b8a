#pragma once

#include <cstdint>
#include <string_view>

#include "model/enemy/ClientEnemy.h"
#include "model/enemy/ServerEnemy.h"

// The units that a heroine's skill calls to the players' side (Dunwick's minion, Selvane's Ambrin):
// enemy kinds that stand where they were put and shoot the hostile enemies within their radii for
// the heroine who called them.
namespace KwM::Enemy {

// The server half. It reads its HP, radii and bullet set under the kind's prefix, grows its HP by
// 10 % per level of the caller's MobHPUp, keeps that strength when a spawn gives it its level, and
// falls at every change of the game's phase (the end of a wave, a conversation, the stage result).
class ServerSummonedAlly : public ServerEnemy {
public:
    // A spawn's level 1 only stores the level: the HP stays the one it was called with.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }
    void OnStateChanged() override;

protected:
    // The prefix must outlive the unit (the kinds pass literals).
    ServerSummonedAlly(std::string_view prefix, int32_t owner, int32_t summonLevel);
};

// The HP of a called unit: the whole part of the table's "_HP" grown by 10 % per summon level.
float SummonedHp(float tableHp, int32_t summonLevel);

// The client half: the caller's attack levels decide the strength of its shots.
class ClientSummonedAlly : public ClientEnemy {
protected:
    explicit ClientSummonedAlly(std::string_view prefix) : ClientEnemy(prefix, true) {}

    // The caller's level of one of her attacks (0-3) in this client world; 0 when it has none.
    int32_t OwnerLevel(int32_t type) const;
    // Adds one of its shots to the client world's field 0, fired from (x, y, z).
    void Add(Game::ClientBullet& bullet, float x, float y, float z);
};

}  // namespace KwM::Enemy
