/*
 * Ties each trap kind to its classes and gives the generator their creators. The list TrapClasses
 * feeds both uses: its ids and shots become constant arrays that ClassesFollowTheRows compares
 * with the kind table while building, and RegisterTrapKinds goes through the same list at run
 * time. A list out of step with the table therefore stops the build before it can register
 * anything.
 */
#include "model/trap/TrapKinds.h"

#include <array>
#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/common/TrapKindTable.h"
#include "model/factory/Generator.h"
#include "model/player/DunwickBarricade.h"
#include "model/trap/AttackingFloor.h"
#include "model/trap/AttackingTower.h"
#include "model/trap/Barricade.h"
#include "model/trap/BlowOffFloor.h"
#include "model/trap/CannonTower.h"
#include "model/trap/DebuffFloor.h"
#include "model/trap/DoTFloor.h"
#include "model/trap/DoTTower.h"
#include "model/trap/FlameTower.h"
#include "model/trap/HeavyFireTower.h"
#include "model/trap/NatureStone.h"
#include "model/trap/RestartFloor.h"
#include "model/trap/SAttackingFloor.h"
#include "model/trap/SAttackingTower.h"
#include "model/trap/SBarricade.h"
#include "model/trap/SBlowOffFloor.h"
#include "model/trap/SCannonTower.h"
#include "model/trap/SDebuffFloor.h"
#include "model/trap/SDoTFloor.h"
#include "model/trap/SDoTTower.h"
#include "model/trap/SFlameTower.h"
#include "model/trap/SHeavyFireTower.h"
#include "model/trap/SNatureStone.h"
#include "model/trap/SRestartFloor.h"
#include "model/trap/SSlowingFloor.h"
#include "model/trap/SStunFloor.h"
#include "model/trap/SSummonerTraps.h"
#include "model/trap/SWarpFloor.h"
#include "model/trap/SlowingFloor.h"
#include "model/trap/StunFloor.h"
#include "model/trap/SummonerTraps.h"
#include "model/trap/TowerBullets.h"
#include "model/trap/WarpFloor.h"

namespace KwM::Trap {
namespace {

// One kind's classes: its client mirror, its server class and the shots its client mirror fires.
template <class Client, class Server, class... Shots>
struct KindClasses {
    static_assert(Client::kKind == Server::kKind, "both halves of a kind share its id");
    static constexpr uint8_t kKind = Client::kKind;
    // Taken from the shot classes' own ids, so the cannon tower's entry is {99, 100}. A kind
    // listed without shots gets an empty initializer.
    static constexpr Game::TrapShots kShots{Shots::kKind...};

    static void Register(Game::Generator& generator)
    {
        // Both creators go under the same id but in separate tables, so one id yields the mirror
        // on a client and the authoritative trap on the server.
        generator.clientTraps.SetCreator(kKind, &Game::Construct<Client, Game::Trap>);
        generator.serverTraps.SetCreator(kKind, &Game::Construct<Server, Game::STrap>);
    }
};

template <class... Kinds>
struct KindClassList {
    // Both arrays expand the same pack, so an index means the same kind in each, and a new line in
    // TrapClasses lengthens both.
    static constexpr std::array<uint8_t, sizeof...(Kinds)> kKinds{Kinds::kKind...};
    static constexpr std::array<Game::TrapShots, sizeof...(Kinds)> kShots{Kinds::kShots...};

    // The fold over the comma runs the kinds' Register from left to right, in the list's order.
    static void Register(Game::Generator& generator) { (Kinds::Register(generator), ...); }
};

// Every trap kind's classes, in the order of the kind table's rows.
// clang-format off
using TrapClasses = KindClassList<
    KindClasses<SlowingFloor, SSlowingFloor>,
    KindClasses<AttackingFloor, SAttackingFloor>,
    KindClasses<AttackingTower, SAttackingTower, AttackingTowerBullet>,
    KindClasses<DoTFloor, SDoTFloor>,
    KindClasses<Barricade, SBarricade>,
    KindClasses<BlowOffFloor, SBlowOffFloor>,
    KindClasses<DecoySummoner, SDecoySummoner>,
    KindClasses<BombSummoner, SBombSummoner>,
    KindClasses<StunMineSummoner, SStunMineSummoner>,
    KindClasses<MineBombSummoner, SMineBombSummoner>,
    KindClasses<HeavyFireTower, SHeavyFireTower>,
    KindClasses<DoTTower, SDoTTower>,
    KindClasses<RestartFloor, SRestartFloor>,
    KindClasses<StunFloor, SStunFloor>,
    KindClasses<DebuffFloor, SDebuffFloor>,
    KindClasses<FlameTower, SFlameTower>,
    KindClasses<CannonTower, SCannonTower, CannonTowerBullet, CannonTowerSplashBullet>,
    KindClasses<WarpFloor, SWarpFloor>,
    KindClasses<NatureStone, SNatureStone>,
    KindClasses<Player::ClientDunwickBarricade, Player::ServerDunwickBarricade>>;
// clang-format on

// Whether the classes are those of the kind table's rows, kind by kind, with the rows' shots.
consteval bool ClassesFollowTheRows()
{
    // The sizes come first because the loop goes by the list's length alone: 20 classes against 21
    // rows would otherwise pass with the last row unchecked.
    if (TrapClasses::kKinds.size() != std::size(Game::kTrapKindRows)) return false;
    for (size_t i = 0; i < TrapClasses::kKinds.size(); ++i) {
        const Game::TrapKindRow& row = Game::kTrapKindRows[i];
        // Compared by position, so two swapped lines fail even with every kind present. The
        // position is not the id: index 17 holds the warp floor, kind 19.
        if (TrapClasses::kKinds[i] != row.kind || TrapClasses::kShots[i] != row.shots) return false;
    }
    return true;
}

static_assert(ClassesFollowTheRows(), "every row of the trap kind table has its classes here, in its order");

}  // namespace

void RegisterTrapKinds(Game::Generator& generator)
{
    TrapClasses::Register(generator);
    // The creator is filed under the client class's type number, so the server's effect must bear
    // the same number for the clients to make its counterpart. SlowingFloor's mark needs no
    // creator here, as its Update makes it directly.
    static_assert(DebuffFloorAffecter::kObjectType == SDebuffFloorAffecter::kObjectType);
    generator.clientAffecters.SetCreator(DebuffFloorAffecter::kObjectType,
                                         &Game::Construct<DebuffFloorAffecter, Game::CharactorAffecter>);
}

}  // namespace KwM::Trap
