#pragma once

#include <cstdint>

#include "base/Assert.h"
#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"

// The ids no kind holds, read from the kind tables, so that a test of an unknown kind stays one
// when a kind is added.
namespace KwM::Game::Testing {

// The lowest id no row of the family holds.
inline uint8_t FirstUnusedKind(KindFamily family)
{
    uint8_t kind = 0;
    while (FindKind(family, kind) != nullptr) {
        KW_ASSERT(kind < UINT8_MAX);
        ++kind;
    }
    return kind;
}

// The lowest trap id above the empty slot's 0 that no trap kind holds.
inline uint8_t FirstUnusedTrapKind()
{
    uint8_t kind = 1;
    while (FindTrapKind(kind) != nullptr) {
        KW_ASSERT(kind < UINT8_MAX);
        ++kind;
    }
    return kind;
}

}  // namespace KwM::Game::Testing
