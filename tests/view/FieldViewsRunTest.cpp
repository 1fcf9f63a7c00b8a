// A whole stage played through the local game with views attached as the battle attaches them:
// every object the client world adds gets its view, which goes when the object goes, and nothing
// of the views is left at the end.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "ViewTestSupport.h"
#include "model/client/Charactor.h"
#include "model/client/ClientBaseBullet.h"
#include "model/demo/DemoKinds.h"
#include "model/server/SPlayer.h"
#include "model/server/SWorld.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"
#include "view/Bullet.h"
#include "view/Charactor.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::Object;
using KwM::Game::ObjectType;

constexpr CharactorData kUnitLook{.normal = {96.0f, 15.0f, kNumberedSheet}, .hpBarHeight = 80.0f};
constexpr BulletData kShotLook{.texture = kNumberedSheet, .width = 96.0f, .height = 96.0f, .directional = true,
                               .flightEffect = u"Effect/UNIT_ICE.efk", .flightScale = 0.5f,
                               .hit = {u"Effect/UNIT_CREATED.efk", 1.0f, u""},
                               .removal = {u"Effect/UNIT_DESTROYED_WHITE.efk", 1.0f, u""}};
constexpr std::array kViewedTypes{KwM::Game::kObjectHeroine, KwM::Game::kObjectEnemy, KwM::Game::kObjectBullet};

// One look for every unit and one for every shot.
std::shared_ptr<eng::Object2D> MakeView(Object& object)
{
    switch (object.GetObjectType()) {
    case KwM::Game::kObjectHeroine:
    case KwM::Game::kObjectEnemy: return std::make_shared<Charactor>(static_cast<KwM::Game::Charactor&>(object), kUnitLook);
    case KwM::Game::kObjectBullet:
        return std::make_shared<Bullet>(static_cast<KwM::Game::ClientBaseBullet&>(object), kShotLook);
    default: return nullptr;
    }
}

class FieldViewsRunTest : public ViewFixture {
protected:
    // Input of a player who skips conversations and starts each wave; in the waves the heroine
    // fires a shot now and then, so that shots come and go too.
    void Play(int32_t step)
    {
        if (client.phase == KwM::Game::kStateConversation && step % 10 == 0) client.SendEndConversation();
        if (client.phase == KwM::Game::kStatePreparation && step % 10 == 0) client.SendStarting();
        if (client.phase == KwM::Game::kStateWave && step % 15 == 0) FireFromTheHeroine(step);
        game.Step();
        Frame();
    }
    void FireFromTheHeroine(int32_t step)
    {
        const KwM::Game::SPlayer* heroine = game.Server().FindObjectByOwner(0, 0);
        if (heroine == nullptr) return;
        auto shot = KwM::MakeReference<KwM::Game::Demo::DemoBullet>();
        KwM::Game::Testing::Placing::At(*shot, heroine->x, 16.0f, heroine->z);
        shot->velocityX = step % 2 == 0 ? 2.0f : 0.0f;
        shot->velocityZ = step % 2 == 0 ? 0.0f : -2.0f;
        shot->lifetime = 60;
        game.Server().AddObject(shot.get(), 0);
    }

    // Every live heroine, enemy and shot has its view in the field, and no other view is held.
    void ExpectOneViewPerObject(const FieldViews& views) const
    {
        size_t live = 0;
        for (const ObjectType type : kViewedTypes) {
            for (const auto& object : client.GetField(0)->Group(type)) {
                if (!object) continue;
                ++live;
                const auto found = views.Views().find(object.get());
                ASSERT_NE(found, views.Views().end()) << "an object of type " << int{type} << " has no view";
                EXPECT_EQ(found->second->GetLayer(), field);
            }
        }
        EXPECT_EQ(views.Views().size(), live);
    }
};

TEST_F(FieldViewsRunTest, EveryObjectOfAStageHasItsViewAndNothingIsLeftAtTheEnd)
{
    const int32_t coreObjects = LiveCoreObjects();
    const int32_t fieldObjects = field->GetObjectCount();
    client.tutorial = nullptr;  // its lessons would hold the waves back from a player who skips them
    std::optional<KwM::Game::Common::StageResult> result;
    KwM::Game::Testing::Fill(client.callbacks.stageResult,
                             [&](KwM::Game::Common::StageResult reached) { result = reached; });
    {
        FieldViews views(client, *field, MakeView);
        size_t mostViews = 0;
        for (int32_t step = 0; step < 60 * 150 && !result; ++step) {
            Play(step);
            mostViews = std::max(mostViews, views.Views().size());
            if (step % 30 == 0) {
                ExpectOneViewPerObject(views);
            }
        }
        ASSERT_TRUE(result.has_value());
        EXPECT_GT(views.Added(KwM::Game::kObjectHeroine), 0);
        EXPECT_GT(views.Added(KwM::Game::kObjectEnemy), 0);
        EXPECT_GT(views.Added(KwM::Game::kObjectBullet), 0);
        EXPECT_GT(mostViews, 1u);

        client.Shutdown();
        EXPECT_TRUE(views.Views().empty());
        KwM::Game::Testing::Empty(client.callbacks.stageResult);
    }
    Frame(180);
    EXPECT_EQ(field->GetObjectCount(), fieldObjects);
    EXPECT_EQ(LiveCoreObjects(), coreObjects);
}

}  // namespace
}  // namespace Kw::Game::Test
