#include "model/testing/StandInKinds.h"

#include <utility>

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

// Enemy kinds are told apart by their objects, so each kind gets a maker of its own (all are below 48).
template <size_t... Kinds>
void FillMissingEnemies(CreatorTable<Enemy>& table, std::index_sequence<Kinds...>)
{
    ((table.HasRow(Kinds) && !table.Has(Kinds) ? (void)table.SetCreator(Kinds, &MakeStandInEnemy<Kinds>) : (void)0),
     ...);
}

}  // namespace

void RegisterStandInKinds(Generator& generator)
{
    FillMissingEnemies(generator.clientEnemies, std::make_index_sequence<48>{});
}

}  // namespace KwM::Game::Testing
