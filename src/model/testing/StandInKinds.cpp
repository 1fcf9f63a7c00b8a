#include "model/testing/StandInKinds.h"

#include <type_traits>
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

template <class T, class Base, uint8_t Kind>
Base* MakeStandIn()
{
    auto* object = new T();
    object->kind = Kind;
    if constexpr (std::is_same_v<T, StandInTrap>) Demo::ApplyTrapShape(*object, Demo::TrapShapeOf(Kind));
    return object;
}

// Trap and enemy kinds are told apart by their objects, so each kind gets a maker of its own (trap
// kinds are all below 32, enemy kinds below 48).
template <class T, class Base, size_t... Kinds>
void FillMissingKinds(CreatorTable<Base>& table, std::index_sequence<Kinds...>)
{
    ((table.HasRow(Kinds) && !table.Has(Kinds) ? (void)table.SetCreator(Kinds, &MakeStandIn<T, Base, Kinds>) : (void)0),
     ...);
}

}  // namespace

void RegisterStandInKinds(Generator& generator)
{
    FillMissing<StandInPlayer>(generator.clientHeroines);
    FillMissingKinds<StandInEnemy, Enemy>(generator.clientEnemies, std::make_index_sequence<48>{});
    FillMissingKinds<StandInTrap, Trap>(generator.clientTraps, std::make_index_sequence<32>{});
}

}  // namespace KwM::Game::Testing
