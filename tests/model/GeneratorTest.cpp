/*
 * Checks that the Generator's creator tables agree with the kind tables they are meant to mirror.
 * The row counts are compared first, then an object of each listed kind is created and its runtime
 * class name is compared with the name in its row. The remaining tests cover what a table does for
 * a kind it cannot make, and the state of a newly made object before it joins a world. Each test
 * has its own Generator, since some of them replace creators.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "ServerWorldFixtures.h"
#include "model/client/CharactorAffecter.h"
#include "model/client/ClientBullet.h"
#include "model/client/Enemy.h"
#include "model/client/Item.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/common/KindTable.h"
#include "model/common/TrapKindTable.h"
#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/SItem.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"

namespace KwM::Game {
namespace {

using Testing::TestTrap;

// One row for each kind of the kind table, and a server row for each kind the server makes by its
// id, so that a new kind needs its row in the kind table only.
TEST(GeneratorTest, EveryTableHasTheKindTablesRowsAndNoMore)
{
    Generator generator;
    const auto kinds = [](KindFamily family) { return KindTable(family).size(); };
    // Counts the rows that have a server creator. Kinds without one, such as enemy 17, exist in
    // the client table only, so the two sides may differ in size.
    const auto serverKinds = [](KindFamily family) {
        return static_cast<size_t>(std::ranges::count_if(KindTable(family), &KindRow::serverCreator));
    };
    struct Table {
        const char* name;
        size_t rows;
        size_t expected;
    };
    const Table tables[] = {
        {"client heroines", generator.clientHeroines.RowCount(), kinds(KindFamily::kHeroine)},
        {"client enemies", generator.clientEnemies.RowCount(), kinds(KindFamily::kEnemy)},
        {"client traps", generator.clientTraps.RowCount(), TrapKindTable().size()},
        {"client bullets", generator.clientBullets.RowCount(), kinds(KindFamily::kClientBullet)},
        {"client items", generator.clientItems.RowCount(), kinds(KindFamily::kItem)},
        {"client affecters", generator.clientAffecters.RowCount(), kinds(KindFamily::kClientAffecter)},
        {"server heroines", generator.serverHeroines.RowCount(), serverKinds(KindFamily::kHeroine)},
        {"server enemies", generator.serverEnemies.RowCount(), serverKinds(KindFamily::kEnemy)},
        {"server traps", generator.serverTraps.RowCount(), TrapKindTable().size()},
        {"server items", generator.serverItems.RowCount(), serverKinds(KindFamily::kItem)},
    };
    for (const Table& table : tables) {
        // Two empty tables would have equal counts, so a table must also have at least one row.
        EXPECT_GT(table.rows, 0u) << table.name;
        EXPECT_EQ(table.rows, table.expected) << table.name;
    }
    // Equal counts could still hide a wrong kind, so single kinds are checked as well: there is no
    // trap 18, and enemy 17 is known to the client but not to the server.
    EXPECT_FALSE(generator.serverTraps.HasRow(18));
    EXPECT_FALSE(generator.serverEnemies.HasRow(17));
    EXPECT_TRUE(generator.clientEnemies.HasRow(17));
}

// The class of an object as the kind tables spell it, or "" for none.
template <class Base>
std::string ClassOf(const CreatorTable<Base>& table, uint8_t kind)
{
    const ReferencePtr<Base> object = table.Create(kind);
    if (!object) return "";
    // Through a reference to the polymorphic object, typeid gives the class that was really made
    // and not Base.
    const Base& made = *object;
    int status = 0;
    // The demangled name is allocated with malloc, so it has to be released with free and not
    // delete. The return below copies it into a string before that happens.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(made).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 ? name.get() : "";
}

// The rows say truly which classes make their kinds, on each side that makes them by id.
TEST(GeneratorTest, EveryKindIsMadeAsTheClassesItsRowNames)
{
    Generator generator;
    // A null table means that this side is not checked. The pointers still need a table type,
    // because the body is compiled for both sides even where it is skipped at run time, so the
    // null arguments below are typed.
    const auto expectRows = [](auto* clientTable, auto* serverTable, std::span<const KindRow> rows) {
        for (const KindRow& row : rows) {
            if (clientTable != nullptr) {
                // The kind is widened to int for the message, as a uint8_t would be printed as a
                // character.
                EXPECT_EQ(ClassOf(*clientTable, row.kind), row.clientClass) << int{row.kind};
            }
            if (serverTable != nullptr && row.serverCreator) {
                EXPECT_EQ(ClassOf(*serverTable, row.kind), row.serverClass) << int{row.kind};
            }
        }
    };
    // SItem merely serves as some valid element type here. Bullets and affecters have no server
    // table, and nothing is read through this pointer.
    constexpr CreatorTable<SItem>* kNoServerTable = nullptr;
    expectRows(&generator.clientHeroines, &generator.serverHeroines, KindTable(KindFamily::kHeroine));
    // The named bosses' client classes are names given to shared templates, which the type
    // information does not know.
    expectRows(static_cast<CreatorTable<Enemy>*>(nullptr), &generator.serverEnemies, KindTable(KindFamily::kEnemy));
    expectRows(&generator.clientItems, &generator.serverItems, KindTable(KindFamily::kItem));
    expectRows(&generator.clientBullets, kNoServerTable, KindTable(KindFamily::kClientBullet));
    expectRows(&generator.clientAffecters, kNoServerTable, KindTable(KindFamily::kClientAffecter));
    // Traps have a table and a row type of their own, so the lambda does not fit them. Every trap
    // row is checked on both sides, with no condition on a server creator.
    for (const TrapKindRow& row : TrapKindTable()) {
        EXPECT_EQ(ClassOf(generator.clientTraps, row.kind), row.clientClass) << int{row.kind};
        EXPECT_EQ(ClassOf(generator.serverTraps, row.kind), row.serverClass) << int{row.kind};
    }
}

TEST(GeneratorTest, KindWithoutItsClassMakesNothing)
{
    Generator generator;
    // A null creator is accepted for a kind that has a row. The row stays, but Has is false and
    // Create returns an empty pointer, the same result as for enemy 17, which has no row at all.
    // SetCreator cannot add rows, so it refuses kind 18 even with a valid creator.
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
    // The handle returned by Create holds the sole reference, so the table keeps none of its own.
    // World, index and object id are still unset, while the trap kind is already in place.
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
