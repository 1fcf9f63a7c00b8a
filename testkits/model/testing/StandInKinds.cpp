#include "model/testing/StandInKinds.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/Assert.h"
#include "model/common/KindTable.h"
#include "model/factory/Generator.h"

namespace KwM::Game::Testing {
namespace {

template <uint8_t Kind>
Enemy* MakeStandInEnemy()
{
    auto* enemy = new StandInEnemy();
    enemy->kind = Kind;
    return enemy;
}

// Enemy kinds are told apart by their objects, so each kind gets a maker of its own.
template <size_t... Kinds>
void FillMissingEnemies(CreatorTable<Enemy>& table, std::index_sequence<Kinds...>)
{
    ((table.HasRow(Kinds) && !table.Has(Kinds) ? (void)table.SetCreator(Kinds, &MakeStandInEnemy<Kinds>) : (void)0),
     ...);
}

}  // namespace

void RegisterStandInKinds(Generator& generator)
{
    constexpr size_t kEnemyKindEnd = std::end(kEnemyKinds)[-1].kind + 1;  // the rows are in kind order
    FillMissingEnemies(generator.clientEnemies, std::make_index_sequence<kEnemyKindEnd>{});
}

StandInTrapKind::StandInTrapKind(const TrapKindRow& row) : rows_(std::begin(kTrapKindRows), std::end(kTrapKindRows))
{
    const auto place = std::ranges::lower_bound(rows_, row.kind, {}, &TrapKindRow::kind);
    KW_ASSERT(place == rows_.end() || place->kind != row.kind);
    rows_.insert(place, row);
    PutTrapKindsInForce(rows_);
}

StandInTrapKind::~StandInTrapKind()
{
    PutTrapKindsInForce({});
}

}  // namespace KwM::Game::Testing
