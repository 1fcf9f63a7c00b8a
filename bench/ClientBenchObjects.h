#pragma once

// The smallest client heroine and enemy that a client world accepts, for the client benchmarks.
#include "model/client/Charactor.h"
#include "model/client/Enemy.h"
#include "model/common/CollisionGroups.h"

class BenchHeroine : public KwM::Game::Charactor {
public:
    KwM::Game::ObjectType GetObjectType() const override { return KwM::Game::kObjectHeroine; }
    int32_t GetCollisionGroup() const override { return KwM::Game::kHeroineSideCategory; }
    int32_t GetCollisionMask() const override { return KwM::Game::kWalkerMask; }
    bool IsHostile() const override { return false; }
};

class BenchEnemy : public KwM::Game::Enemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};
