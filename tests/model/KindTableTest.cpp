#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"

namespace KwM::Game {
namespace {

std::set<uint8_t> Kinds(KindFamily family, bool serverOnly)
{
    std::set<uint8_t> kinds;
    for (const KindRow& row : KindTable(family)) {
        if (!serverOnly || row.serverCreator) kinds.insert(row.kind);
    }
    return kinds;
}

TEST(KindTableTest, FamiliesHoldTheirKindsInOrder)
{
    const struct {
        KindFamily family;
        size_t count;
    } families[] = {
        {KindFamily::kHeroine, 22},       {KindFamily::kEnemy, 48}, {KindFamily::kClientBullet, 15},
        {KindFamily::kClientAffecter, 9}, {KindFamily::kItem, 1},
    };
    for (const auto& entry : families) {
        const auto rows = KindTable(entry.family);
        EXPECT_EQ(rows.size(), entry.count);
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].kind, rows[i].kind);
    }
    EXPECT_EQ(TrapKindTable().size(), 20u);
}

TEST(KindTableTest, ServerTablesLackExactlyTheDirectlyMadeKinds)
{
    EXPECT_EQ(Kinds(KindFamily::kHeroine, true), Kinds(KindFamily::kHeroine, false));
    EXPECT_EQ(Kinds(KindFamily::kEnemy, true).size(), 41u);
    std::set<uint8_t> missing;
    for (const uint8_t kind : Kinds(KindFamily::kEnemy, false)) {
        if (!Kinds(KindFamily::kEnemy, true).contains(kind)) missing.insert(kind);
    }
    EXPECT_EQ(missing, (std::set<uint8_t>{17, 18, 19, 20, 30, 38, 46}));
    EXPECT_EQ(FindTrapKind(0), nullptr);
    EXPECT_EQ(FindTrapKind(18), nullptr);
}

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

}  // namespace
}  // namespace KwM::Game
