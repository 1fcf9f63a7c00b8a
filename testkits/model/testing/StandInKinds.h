#pragma once

#include <cstdint>
#include <vector>

#include "model/client/Enemy.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/common/TrapKindTable.h"

namespace KwM::Game {
class Generator;
}

namespace KwM::Game::Testing {

// A client heroine for tests: it records the shots it was asked to fire, so tests can see the
// attack echo.
class StandInPlayer : public Player {
public:
    static constexpr uint8_t kKind = 3;

    StandInPlayer() { baseSpeed = 2.0f; }  // so that the local player's input moves her

    uint8_t GetPlayerKind() const override { return kKind; }
    ClientBullet* CreateBullet(int32_t type, int32_t level) override
    {
        shots.push_back(type);
        return nullptr;
    }

    std::vector<int32_t> shots;
};

// A client enemy for the kinds whose own class is not built: it reports the kind the server sent,
// so the views and the boss cut-in treat it as that kind.
class StandInEnemy : public Enemy {
public:
    uint8_t GetEnemyKind() const override { return kind; }

    uint8_t kind = 0;
};

// A client trap for tests, of any kind, with no behaviour of its own.
class StandInTrap : public Trap {
public:
    uint8_t GetTrapKind() const override { return kind; }

    uint8_t kind = 0;
};

// Gives every client enemy kind without a class of its own the stand-in, so that a client world
// mirrors whatever enemy a server world sends it.
void RegisterStandInKinds(Generator& generator);

// A trap kind of the test's own, in force beside the game's while this lives: a stage may name it
// and every world built meanwhile has its rows in both factories, for the test's classes.
class StandInTrapKind {
public:
    explicit StandInTrapKind(const TrapKindRow& row);
    ~StandInTrapKind();
    StandInTrapKind(const StandInTrapKind&) = delete;
    StandInTrapKind& operator=(const StandInTrapKind&) = delete;

private:
    std::vector<TrapKindRow> rows_;
};

}  // namespace KwM::Game::Testing
