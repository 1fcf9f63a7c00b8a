/*
 * Checks how a world takes in, numbers and lets go of the objects handed to it, both at rest and
 * while a pass over its field is running. The fixture gives each test a small open stage, and
 * Spawn puts enemies into its world; the tests then read slots, ids and reference counts from the
 * objects. They keep their own references, so an object can still be examined after the world has
 * dropped it. The tear-down test builds its world by hand, because it ends that world's life
 * itself.
 */
#include <gtest/gtest.h>

#include "ServerWorldFixtures.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

class SWorldObjectStoreTest : public ::testing::Test {
protected:
    // The enemy gets its position before it is added, and the returned reference keeps it alive
    // once the world lets go.
    ReferencePtr<TestEnemy> Spawn(float x, float z)
    {
        auto enemy = MakeReference<TestEnemy>();
        Placing::At(*enemy, x, 0.0f, z);
        EXPECT_TRUE(world.AddObject(enemy.get(), 0));
        return enemy;
    }

    ReferencePtr<Common::Stage> stage = MakeStage({"....", "....", "....", "...."});
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(1);
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
    SWorld::Field& field = holder.field();
};

TEST_F(SWorldObjectStoreTest, ChangesDuringAPassWaitAndApplyInRequestOrder)
{
    const auto a = Spawn(Centre(0), Centre(0));
    const auto b = Spawn(Centre(1), Centre(1));
    const auto c = Spawn(Centre(2), Centre(2));
    const auto d = MakeReference<TestEnemy>();
    Placing::At(*d, Centre(3), 0.0f, Centre(3));
    const auto e = MakeReference<TestEnemy>();
    Placing::At(*e, Centre(3), 0.0f, Centre(0));

    int visited = 0;
    field.ForEach(kObjectEnemy, [&](SObject& object) {
        // All the requests come from inside the pass, and their order shows in the ids: d is
        // numbered 3 although it never gets to stay, so e becomes 4.
        if (&object == a.get()) {
            world.RemoveObject(b.get(), 0);
            EXPECT_TRUE(world.AddObject(d.get(), 0));  // asked for, then taken back
            world.RemoveObject(d.get(), 0);
            EXPECT_TRUE(world.AddObject(e.get(), 0));
        }
        ++visited;
    });
    EXPECT_EQ(visited, 3);  // b was still visited; d and e join only after the pass
    EXPECT_EQ(field.PendingCount(), 0u);

    EXPECT_EQ(b->GetWorld(), nullptr);
    EXPECT_EQ(b->GetIndex(), -1);
    EXPECT_EQ(b->GetBody(), nullptr);
    EXPECT_EQ(d->GetWorld(), nullptr);
    // Only the test's own reference is left, so the cancelled request kept none.
    EXPECT_EQ(d->GetReferenceCount(), 1);
    // e took the slot that b freed; ids keep rising whatever was removed.
    EXPECT_EQ(e->GetWorld(), &world);
    EXPECT_EQ(e->GetIndex(), 1);
    EXPECT_EQ(a->objectId, 0);
    EXPECT_EQ(c->objectId, 2);
    EXPECT_EQ(d->objectId, 3);
    EXPECT_EQ(e->objectId, 4);
    EXPECT_EQ(field.Group(kObjectEnemy).size(), 3u);
}

TEST_F(SWorldObjectStoreTest, FreedSlotsAreReusedFirstInFirstOut)
{
    const auto a = Spawn(Centre(0), Centre(0));
    const auto b = Spawn(Centre(1), Centre(1));
    world.RemoveObject(b.get(), 0);
    world.RemoveObject(a.get(), 0);
    const auto c = Spawn(Centre(2), Centre(2));
    const auto d = Spawn(Centre(3), Centre(3));
    // Slot 1 was freed before slot 0, so c gets 1 and d gets 0. Taking the lowest or the latest
    // freed slot would give c slot 0.
    EXPECT_EQ(c->GetIndex(), 1);
    EXPECT_EQ(d->GetIndex(), 0);
    EXPECT_EQ(field.Group(kObjectEnemy)[1].get(), c.get());
}

TEST_F(SWorldObjectStoreTest, DyingCharacterLeavesAfterThePass)
{
    const auto a = Spawn(Centre(0), Centre(0));
    int deaths = 0;
    a->onDeath = [&](SCharactor&) { ++deaths; };
    a->hp = 0.0f;
    field.ForEach(kObjectEnemy, [&](SObject& object) {
        object.Update();
        // The enemy has just died in its own update, yet it must stay in the world until the pass
        // ends.
        EXPECT_EQ(object.GetWorld(), &world);
    });
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a->GetWorld(), nullptr);
    EXPECT_EQ(a->GetReferenceCount(), 1);
}

TEST_F(SWorldObjectStoreTest, RefusedObjectStaysOut)
{
    struct Shy : TestEnemy {
        bool CanAdd(SWorld&) override { return false; }
    };
    const auto shy = MakeReference<Shy>();
    EXPECT_FALSE(world.AddObject(shy.get(), 0));
    EXPECT_EQ(shy->GetWorld(), nullptr);
    EXPECT_TRUE(field.Group(kObjectEnemy).empty());
    EXPECT_FALSE(world.AddObject(nullptr, 0));
    EXPECT_FALSE(world.AddObject(shy.get(), 1));  // no such field
}

TEST(SWorldTearDownTest, DetachesEveryObjectAndAcceptsNoMore)
{
    const auto stage = MakeStage({"..", ".."});
    const auto parameter = MakeSetups(1);
    const auto world = MakeReference<SWorld>();
    world->Initialize(stage.get(), parameter.get());
    const auto enemy = MakeReference<TestEnemy>();
    Placing::At(*enemy, 16.0f, 0.0f, 16.0f);
    ASSERT_TRUE(world->AddObject(enemy.get(), 0));
    // Counted while the world holds the stage, so that giving it up shows below as exactly one
    // less.
    const int32_t stageReferences = stage->GetReferenceCount();

    world->ResetStageEvents();
    EXPECT_EQ(enemy->GetWorld(), nullptr);
    EXPECT_EQ(enemy->GetReferenceCount(), 1);
    EXPECT_EQ(world->GetReferenceCount(), 1);
    EXPECT_EQ(stage->GetReferenceCount(), stageReferences - 1);
    EXPECT_FALSE(world->AddObject(enemy.get(), 0));
    EXPECT_EQ(enemy->objectId, 0);
}

}  // namespace
}  // namespace KwM::Game
