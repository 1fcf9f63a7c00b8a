#pragma once

// The smallest client heroine and enemy that a client world accepts, for the client benchmarks.
#include "model/client/Charactor.h"
#include "model/client/Enemy.h"

class BenchHeroine : public KwM::Game::Charactor {
public:
    KwM::Game::ObjectType GetObjectType() const override { return KwM::Game::kObjectHeroine; }
    int32_t GetCollisionGroup() const override { return 21; }
    int32_t GetCollisionMask() const override { return 13; }
    bool IsHostile() const override { return false; }
};

class BenchEnemy : public KwM::Game::Enemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};
