#include "model/testing/StandInKinds.h"

#include <utility>

#include "model/common/Generator.h"
#include "model/demo/DemoKinds.h"

namespace KwM::Game::Testing {
namespace {

template <class T, class Base>
void FillMissing(CreatorTable<Base>& table)
{
    for (int32_t kind = 0; kind <= 255; ++kind) {
        const auto value = static_cast<uint8_t>(kind);
        if (table.HasRow(value) && !table.Has(value)) table.SetCreator(value, &Construct<T, Base>);
    }
}

template <uint8_t Kind>
Trap* MakeStandInTrap()
{
    auto* trap = new StandInTrap();
    trap->kind = Kind;
    Demo::ApplyTrapShape(*trap, Demo::TrapShapeOf(Kind));
    return trap;
}

// Trap kinds are told apart by their objects, so each kind gets a maker of its own (all are below 32).
template <size_t... Kinds>
void FillMissingTraps(CreatorTable<Trap>& table, std::index_sequence<Kinds...>)
{
    ((table.HasRow(Kinds) && !table.Has(Kinds) ? (void)table.SetCreator(Kinds, &MakeStandInTrap<Kinds>) : (void)0), ...);
}

}  // namespace

void RegisterStandInKinds(Generator& generator)
{
    FillMissing<StandInPlayer>(generator.clientHeroines);
    FillMissing<StandInEnemy>(generator.clientEnemies);
    FillMissingTraps(generator.clientTraps, std::make_index_sequence<32>{});
}

}  // namespace KwM::Game::Testing
