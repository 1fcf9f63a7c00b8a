#include "model/testing/StandInKinds.h"

#include "model/common/Generator.h"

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

}  // namespace

void RegisterStandInKinds(Generator& generator)
{
    FillMissing<StandInPlayer>(generator.clientHeroines);
    FillMissing<StandInEnemy>(generator.clientEnemies);
}

}  // namespace KwM::Game::Testing
