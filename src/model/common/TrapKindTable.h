#pragma once

#include <array>
#include <cstdint>
#include <span>

// The trap kinds, one row a kind: everything the model's floors know of a kind beside its classes.
// The stage reader takes the kinds a stage may name from here, the rules their growth, the
// factory its rows, and the classes (model/trap/TrapKinds.cpp) and the views (view/TrapKinds.h)
// are checked against these rows when they are compiled.
namespace KwM::Game {

// What a kind's levels change of the terms both worlds read (the rules' ReinforcementRule.h); a
// kind with no growth keeps its terms as its data gives them.
struct TrapGrowth {
    double costCutPerLevel = 0.0;     // the share of the cost a first level takes off
    bool coolTimeShortens = false;    // whether the reset-speed upgrade shortens the cool time
    int32_t coolTimeCutPerLevel = 0;  // the ticks a second level takes off, before the upgrade
    bool wall = false;                // whether the HP grows
    float lingerPerLevel = 0.0f;      // the ticks a third level adds
};

// The bullet kinds of the shots a kind's client copies fire, each drawn by a view; 0 ends the list.
using TrapShots = std::array<uint8_t, 2>;

struct TrapKindRow {
    uint8_t kind = 0;
    const char* prefix = "";  // of its parameter keys, which both of its classes read
    const char* clientClass = "";
    const char* serverClass = "";
    TrapGrowth growth{};
    bool onStages = true;  // whether a stage file may name it, to unlock it or to place it
    bool forSale = true;   // whether players buy it: a trap slot may hold it, and it has its texts
    TrapShots shots{};
};

// clang-format off
// There is no trap kind 0 (an empty trap slot) and no trap kind 18.
inline constexpr TrapKindRow kTrapKindRows[] = {
    // The slowing floor's cool time is 0, which the reset-speed upgrade leaves as it is.
    {.kind = 1, .prefix = "SlowingFloor", .clientClass = "KwM::Trap::SlowingFloor",
     .serverClass = "KwM::Trap::SSlowingFloor",
     .growth = {.costCutPerLevel = 0.05, .lingerPerLevel = 30.0f}},
    {.kind = 2, .prefix = "AttackingFloor", .clientClass = "KwM::Trap::AttackingFloor",
     .serverClass = "KwM::Trap::SAttackingFloor",
     .growth = {.costCutPerLevel = 0.05, .coolTimeShortens = true, .coolTimeCutPerLevel = 60}},
    {.kind = 3, .prefix = "AttackingTower", .clientClass = "KwM::Trap::AttackingTower",
     .serverClass = "KwM::Trap::SAttackingTower",
     .growth = {.coolTimeShortens = true}, .shots = {93}},
    {.kind = 4, .prefix = "DoTFloor", .clientClass = "KwM::Trap::DoTFloor",
     .serverClass = "KwM::Trap::SDoTFloor",
     .growth = {.costCutPerLevel = 0.05, .coolTimeShortens = true}},
    {.kind = 5, .prefix = "Barricade", .clientClass = "KwM::Trap::Barricade",
     .serverClass = "KwM::Trap::SBarricade",
     .growth = {.costCutPerLevel = 0.05, .wall = true}},
    {.kind = 6, .prefix = "BlowOffFloor", .clientClass = "KwM::Trap::BlowOffFloor",
     .serverClass = "KwM::Trap::SBlowOffFloor",
     .growth = {.costCutPerLevel = 0.05, .coolTimeShortens = true, .coolTimeCutPerLevel = 30}},
    // The decoy summoner costs the same at every level.
    {.kind = 7, .prefix = "DecoySummoner", .clientClass = "KwM::Trap::DecoySummoner",
     .serverClass = "KwM::Trap::SDecoySummoner"},
    {.kind = 8, .prefix = "BombSummoner", .clientClass = "KwM::Trap::BombSummoner",
     .serverClass = "KwM::Trap::SBombSummoner",
     .growth = {.costCutPerLevel = 0.1}},
    {.kind = 9, .prefix = "StunMineSummoner", .clientClass = "KwM::Trap::StunMineSummoner",
     .serverClass = "KwM::Trap::SStunMineSummoner",
     .growth = {.costCutPerLevel = 0.1}},
    {.kind = 10, .prefix = "MineBombSummoner", .clientClass = "KwM::Trap::MineBombSummoner",
     .serverClass = "KwM::Trap::SMineBombSummoner",
     .growth = {.costCutPerLevel = 0.1}},
    {.kind = 11, .prefix = "HeavyFireTower", .clientClass = "KwM::Trap::HeavyFireTower",
     .serverClass = "KwM::Trap::SHeavyFireTower",
     .growth = {.coolTimeShortens = true, .coolTimeCutPerLevel = 60}},
    {.kind = 12, .prefix = "DoTTower", .clientClass = "KwM::Trap::DoTTower",
     .serverClass = "KwM::Trap::SDoTTower",
     .growth = {.coolTimeShortens = true, .coolTimeCutPerLevel = 60}},
    {.kind = 13, .prefix = "RestartFloor", .clientClass = "KwM::Trap::RestartFloor",
     .serverClass = "KwM::Trap::SRestartFloor",
     .growth = {.coolTimeShortens = true, .coolTimeCutPerLevel = 60}},
    {.kind = 14, .prefix = "StunFloor", .clientClass = "KwM::Trap::StunFloor",
     .serverClass = "KwM::Trap::SStunFloor",
     .growth = {.costCutPerLevel = 0.05, .coolTimeShortens = true}},
    {.kind = 15, .prefix = "DebuffFloor", .clientClass = "KwM::Trap::DebuffFloor",
     .serverClass = "KwM::Trap::SDebuffFloor",
     .growth = {.coolTimeShortens = true}},
    {.kind = 16, .prefix = "FlameTower", .clientClass = "KwM::Trap::FlameTower",
     .serverClass = "KwM::Trap::SFlameTower",
     .growth = {.coolTimeShortens = true, .coolTimeCutPerLevel = 60}},
    {.kind = 17, .prefix = "CannonTower", .clientClass = "KwM::Trap::CannonTower",
     .serverClass = "KwM::Trap::SCannonTower",
     .growth = {.coolTimeShortens = true, .coolTimeCutPerLevel = 60}, .shots = {99, 100}},
    // The server world places the stage's warp floors itself; they cost nothing.
    {.kind = 19, .prefix = "WarpFloor", .clientClass = "KwM::Trap::WarpFloor",
     .serverClass = "KwM::Trap::SWarpFloor", .forSale = false},
    {.kind = 20, .prefix = "NatureStone", .clientClass = "KwM::Trap::NatureStone",
     .serverClass = "KwM::Trap::SNatureStone", .forSale = false},
    // The inchling heroine's wall, which her skill also puts down directly.
    {.kind = 21, .prefix = "DunwickBarricade", .clientClass = "KwM::Player::ClientDunwickBarricade",
     .serverClass = "KwM::Player::ServerDunwickBarricade", .forSale = false},
};
// clang-format on

// The game's row of a kind, when compiling.
consteval const TrapKindRow& TrapKindOf(uint8_t kind)
{
    for (const TrapKindRow& row : kTrapKindRows) {
        if (row.kind == kind) return row;
    }
    throw "no such trap kind";  // stops the compilation
}

// The prefix of the kind's parameter keys, which both of its classes read.
consteval const char* TrapPrefix(uint8_t kind)
{
    return TrapKindOf(kind).prefix;
}

// The kinds in force: the game's rows, or those that a test kit puts in force for a stand-in
// kind of a test's own (testkits/model/testing/StandInKinds.h). Read at run time by the stage
// reader, the rules and the factories.
std::span<const TrapKindRow> TrapKindTable();
// The row in force of the kind, or null when no kind in force has the id.
const TrapKindRow* FindTrapKind(uint8_t kind);
// Puts the rows in force in place of the game's, which an empty list puts back. Only the test
// kits call it, before they build a world and after they have let it go.
void PutTrapKindsInForce(std::span<const TrapKindRow> rows);

}  // namespace KwM::Game
