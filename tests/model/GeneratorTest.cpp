#include <gtest/gtest.h>

#include "ServerWorldFixtures.h"
#include "model/factory/Generator.h"

namespace KwM::Game {
namespace {

using Testing::TestTrap;

TEST(GeneratorTest, EveryTableHasItsRowsAndNoMore)
{
    Generator generator;
    const size_t rows[] = {
        generator.clientHeroines.RowCount(), generator.clientEnemies.RowCount(),  generator.clientTraps.RowCount(),
        generator.clientBullets.RowCount(),  generator.clientItems.RowCount(),    generator.clientAffecters.RowCount(),
        generator.serverHeroines.RowCount(), generator.serverEnemies.RowCount(),  generator.serverTraps.RowCount(),
        generator.serverItems.RowCount(),
    };
    const size_t expected[] = {22, 48, 20, 15, 1, 9, 22, 41, 20, 1};
    size_t total = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i], expected[i]) << "table " << i;
        total += rows[i];
    }
    EXPECT_EQ(total, 199u);
    EXPECT_FALSE(generator.serverTraps.HasRow(18));
    EXPECT_FALSE(generator.serverEnemies.HasRow(17));
    EXPECT_TRUE(generator.clientEnemies.HasRow(17));
}

TEST(GeneratorTest, KindWithoutItsClassMakesNothing)
{
    Generator generator;
    ASSERT_TRUE(generator.serverTraps.SetCreator(1, nullptr));
    EXPECT_FALSE(generator.serverTraps.Has(1));
    EXPECT_FALSE(generator.serverTraps.Create(1));
    EXPECT_FALSE(generator.serverEnemies.Create(17));
    EXPECT_FALSE(generator.serverTraps.SetCreator(18, &Construct<TestTrap, STrap>));
}

TEST(GeneratorTest, CreatorsMakeDistinctUnsharedObjects)
{
    Generator generator;
    ASSERT_TRUE(generator.serverTraps.SetCreator(1, &Construct<TestTrap, STrap>));
    const auto first = generator.serverTraps.Create(1);
    const auto second = generator.serverTraps.Create(1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    for (const STrap* trap : {first.get(), second.get()}) {
        EXPECT_EQ(trap->GetReferenceCount(), 1);
        EXPECT_EQ(trap->GetWorld(), nullptr);
        EXPECT_EQ(trap->GetIndex(), -1);
        EXPECT_EQ(trap->objectId, -1);
        EXPECT_EQ(trap->GetTrapKind(), 1);
    }
}

}  // namespace
}  // namespace KwM::Game
