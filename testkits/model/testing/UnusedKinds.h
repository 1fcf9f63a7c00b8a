#pragma once

#include <cstdint>

#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"

// The ids no kind holds, read from the kind tables when compiling, so that a test of an unknown
// kind, or a test kind of its own, stays one when a kind is added.
namespace KwM::Game::Testing {

// The lowest id from `from` up that no row holds.
template <class Rows>
constexpr uint8_t FirstIdNoRowHolds(const Rows& rows, uint8_t from)
{
    for (uint8_t kind = from;; ++kind) {
        bool held = false;
        for (const auto& row : rows) held = held || row.kind == kind;
        if (!held) return kind;
    }
}

constexpr uint8_t FirstUnusedHeroineKind()
{
    return FirstIdNoRowHolds(kHeroineKinds, 0);
}
constexpr uint8_t FirstUnusedEnemyKind()
{
    return FirstIdNoRowHolds(kEnemyKinds, 0);
}
// Above the empty slot's 0.
constexpr uint8_t FirstUnusedTrapKind()
{
    return FirstIdNoRowHolds(kTrapKindRows, 1);
}

}  // namespace KwM::Game::Testing
