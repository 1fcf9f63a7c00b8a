#include "model/common/Generator.h"

#include "model/server/SItemPowerUp.h"

namespace KwM::Game {

Generator::Generator()
{
    RegisterClientCreators();
    RegisterServerCreators();
}

// The kinds' classes register here as they are built, one line each:
//     serverTraps.SetCreator(1, &Construct<Trap::SSlowingFloor, STrap>);
void Generator::RegisterClientCreators() {}

void Generator::RegisterServerCreators()
{
    serverItems.SetCreator(SItemPowerUp::kKind, &Construct<SItemPowerUp, SItem>);
}

}  // namespace KwM::Game
