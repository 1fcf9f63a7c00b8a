/*
 * Checks the kind tables against each other and against the demo data. The first tests need no
 * game data: they walk the table rows, compare the rows that have a server creator with the full
 * set, and look up a few names by kind number. The last one loads the demo parameters, builds the
 * client and server objects of each row through a Generator, and reads their HP and, for traps on
 * sale, their cost.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/client/Enemy.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"

namespace KwM::Game {
namespace {

// The set drops order and repeats, so it serves only to compare which kinds are present; order and
// uniqueness are tested on the rows themselves.
std::set<uint8_t> Kinds(KindFamily family, bool serverOnly)
{
    std::set<uint8_t> kinds;
    for (const KindRow& row : KindTable(family)) {
        if (!serverOnly || row.serverCreator) kinds.insert(row.kind);
    }
    return kinds;
}

// Each family's kinds come in kind order, each once, as the factory, the stage reader and the view
// tables look them up.
TEST(KindTableTest, FamiliesHoldTheirKindsInOrder)
{
    for (const KindFamily family : {KindFamily::kHeroine, KindFamily::kEnemy, KindFamily::kClientBullet,
                                    KindFamily::kClientAffecter, KindFamily::kItem}) {
        const auto rows = KindTable(family);
        EXPECT_FALSE(rows.empty());
        // Strictly less between neighbours rules out a repeat as well as a wrong order: 3, 3 fails
        // just as 4, 3 does.
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].kind, rows[i].kind);
    }
    const auto traps = TrapKindTable();
    EXPECT_FALSE(traps.empty());
    for (size_t i = 1; i < traps.size(); ++i) EXPECT_LT(traps[i - 1].kind, traps[i].kind);
    EXPECT_EQ(FindTrapKind(0), nullptr);  // the empty slot
}

// A new enemy row without a server creator fails here until its kind joins the expected set, and
// so does a listed kind that gains one.
TEST(KindTableTest, ServerTablesLackExactlyTheDirectlyMadeKinds)
{
    EXPECT_EQ(Kinds(KindFamily::kHeroine, true), Kinds(KindFamily::kHeroine, false));
    std::set<uint8_t> missing;
    for (const uint8_t kind : Kinds(KindFamily::kEnemy, false)) {
        if (!Kinds(KindFamily::kEnemy, true).contains(kind)) missing.insert(kind);
    }
    EXPECT_EQ(missing, (std::set<uint8_t>{17, 18, 19, 20, 30, 38, 46}));
}

// Kind numbers count per family: 0 is a heroine in one table and EnemyFairy in another. Enemies 30
// and 38 have no server creator, yet their rows still carry a prefix.
TEST(KindTableTest, NamesAndPrefixes)
{
    EXPECT_STREQ(FindKind(KindFamily::kClientAffecter, 9)->affecterName, "__PlayerAshvelSub2");
    EXPECT_STREQ(FindKind(KindFamily::kHeroine, 0)->serverClass, "KwM::Player::SPlayerTavel");
    EXPECT_STREQ(FindKind(KindFamily::kHeroine, 21)->prefix, "PlayerSelvane");
    EXPECT_STREQ(FindKind(KindFamily::kEnemy, 30)->prefix, "EnemyDunwicksMinion");
    EXPECT_STREQ(FindKind(KindFamily::kEnemy, 38)->prefix, "EnemySelvanesAmbrin");
    EXPECT_STREQ(FindTrapKind(21)->prefix, "DunwickBarricade");
    EXPECT_STREQ(FindKind(KindFamily::kEnemy, 0)->prefix, "EnemyFairy");
}

// Each kind reads its values under its prefix from the game's data: one whose keys are missing would
// come with no HP, or cost nothing. Both halves of every kind find theirs; those players buy have a
// price, the same in both.
TEST(KindTableTest, EveryKindFindsItsValuesInTheGamesData)
{
    ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR));
    Generator generator;
    // The ASSERT leaves only this lambda, so after a kind that cannot be made the loops below go
    // on to the next one. The int cast prints the kind as a number, not as a character.
    const auto expectHp = [](const auto& made, const char* half, const KindRow& row) {
        ASSERT_TRUE(made) << half << " " << int{row.kind};
        EXPECT_GT(made->maxHp, 0.0f) << half << " " << row.prefix;
    };
    for (const KindRow& row : KindTable(KindFamily::kHeroine)) {
        expectHp(generator.clientHeroines.Create(row.kind), "client", row);
        expectHp(generator.serverHeroines.Create(row.kind), "server", row);
    }
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        expectHp(generator.clientEnemies.Create(row.kind), "client", row);
        if (row.serverCreator) expectHp(generator.serverEnemies.Create(row.kind), "server", row);
    }
    for (const TrapKindRow& row : TrapKindTable()) {
        const auto client = generator.clientTraps.Create(row.kind);
        const auto server = generator.serverTraps.Create(row.kind);
        // Unlike in the lambda, a failure here ends the whole test.
        ASSERT_TRUE(client && server) << int{row.kind};
        EXPECT_GT(server->maxHp, 0.0f) << row.prefix;
        if (!row.forSale) continue;
        EXPECT_GT(client->GetCost(), 0) << row.prefix;
        EXPECT_EQ(client->GetCost(), server->GetCost()) << row.prefix;
    }
}

}  // namespace
}  // namespace KwM::Game
