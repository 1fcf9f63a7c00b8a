#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "ViewTestSupport.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/client/Enemy.h"
#include "model/common/KindTable.h"
#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/ServerBullet.h"
#include "model/testing/KindHarness.h"
#include "model/testing/Placing.h"
#include "view/EnemyBullets.h"
#include "view/HeroineBullets.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::ClientRenderedBullet;

constexpr BulletViewTable kHeroineShots{kHeroineBulletRows};
constexpr BulletViewTable kEnemyShots{kEnemyBulletRows};

std::shared_ptr<Bullet> CreateShot(uint8_t kind, ClientRenderedBullet& model)
{
    auto view = kHeroineShots.Create(kind, model);
    return view ? view : kEnemyShots.Create(kind, model);
}

class ShotViewsTest : public ViewFixture {
protected:
    ClientRenderedBullet& AddBullet(uint8_t kind, float dx = 1.0f, float dy = 0.0f)
    {
        auto& bullet = AddModel<ClientRenderedBullet>(64.0f, 10.0f, 32.0f, kind);
        bullet.directionX = dx;
        bullet.directionZ = dy;
        return bullet;
    }
    std::shared_ptr<Bullet> AddView(ClientRenderedBullet& model)
    {
        auto view = CreateShot(model.GetBulletKind(), model);
        field->AddObject(view);
        Frame();
        return view;
    }
};

// Every bullet kind of the heroines and the enemies has its shot; the kinds that are not drawn,
// and the towers' shots (drawn with the traps), have none here.
TEST_F(ShotViewsTest, EveryShotKindHasItsViewAndTheOthersNone)
{
    const std::set<int> notDrawn = {0, 53, 62, 74, 75, 87, 88, 92, 94, 95, 96, 97, 98, 101};
    const std::set<int> towerShots = {93, 99, 100};
    auto& bullet = AddBullet(0);
    for (int kind = 0; kind <= 255; ++kind) {
        const bool drawn = kind <= 116 && !notDrawn.contains(kind) && !towerShots.contains(kind);
        EXPECT_EQ(CreateShot(static_cast<uint8_t>(kind), bullet) != nullptr, drawn) << kind;
        EXPECT_FALSE(kHeroineShots.Create(static_cast<uint8_t>(kind), bullet) &&
                     kEnemyShots.Create(static_cast<uint8_t>(kind), bullet))
            << kind << " is in both lists";
    }
    // Kinds that share a look share a class.
    const int same[][2] = {{30, 31}, {72, 78}, {104, 1}};
    for (const auto& [kind, other] : same) {
        EXPECT_EQ(typeid(*CreateShot(static_cast<uint8_t>(kind), bullet)),
                  typeid(*CreateShot(static_cast<uint8_t>(other), bullet)))
            << kind;
    }
}

// The bullet kinds that an enemy kind puts on the field when it is made to attack in every way it
// knows (types 0 to 4), by its server half and by its client half, over the next 300 ticks, with a
// heroine and a trap before it. A unit that only its summoner makes has its client half alone.
std::set<int> ShotsOf(const KwM::Game::KindRow& row)
{
    using namespace KwM::Game;
    Testing::KindHarness game({.dataDirectory = KW_DEMO_DATA_DIR});
    game.PlaceHeroine(0, 320.0f, 192.0f, -1.0f, 0.0f);
    EXPECT_NE(game.PlaceTrap(1, 208.0f, 208.0f), nullptr);
    SEnemy* server = row.serverCreator ? game.SpawnEnemy(row.kind, 256.0f, 192.0f) : nullptr;
    Enemy* client = nullptr;
    if (server != nullptr) {
        EXPECT_TRUE(game.Sync());
        client = dynamic_cast<Enemy*>(game.Mirror(0, *server));
    } else {
        const ReferencePtr<Enemy> made = game.Client(0).GetGenerator()->clientEnemies.Create(row.kind);
        made->objectId = 9999;  // as the server would have numbered the unit its summoner made
        KwM::Game::Testing::Placing::At(*made, 256.0f, 0.0f, 192.0f);
        made->facingX = 1.0f;
        if (game.Client(0).AddObject(made.get(), 0)) client = made.get();
    }
    EXPECT_NE(client, nullptr) << int{row.kind};
    for (int32_t type = 0; type <= 4; ++type) {
        if (server != nullptr && server->GetWorld() != nullptr) server->UseSkill(type);
        if (client != nullptr && client->GetWorld() != nullptr) client->FireBullet(type);
    }
    std::set<int> shots;
    for (int32_t tick = 0; tick < 300; ++tick) {
        game.Step();
        for (const ServerBullet* bullet : game.ServerBullets()) shots.insert(bullet->GetBulletKind());
        for (const ClientBaseBullet* bullet : game.ClientBullets(0)) shots.insert(bullet->GetBulletKind());
    }
    return shots;
}

// Every shot an enemy kind fires has its view: a kind whose shot was left out of the views' rows
// would fire it unseen.
TEST_F(ShotViewsTest, EveryShotOfEveryEnemyKindIsDrawn)
{
    auto& bullet = AddBullet(0);
    std::set<int> seen;
    for (const KwM::Game::KindRow& row : KwM::Game::KindTable(KwM::Game::KindFamily::kEnemy)) {
        for (const int shot : ShotsOf(row)) {
            seen.insert(shot);
            EXPECT_NE(CreateShot(static_cast<uint8_t>(shot), bullet), nullptr)
                << "shot " << shot << " of enemy kind " << int{row.kind} << " has no view";
        }
    }
    EXPECT_GT(seen.size(), 20u) << "the enemies shot";
}

// A late sound plays once, on the update in which the shot has counted its frame; not at all for a
// shot removed before, nor again and again for one whose model has left its world on that frame.
TEST_F(ShotViewsTest, LateSoundsPlayOnceAtTheirFrame)
{
    const struct {
        uint8_t kind;
        int32_t frame;
        const char* sound;
    } shots[] = {
        {11, 120, "SoundEffect/GameBasic/Trap_Bomb.wav"},      // Quenby's second skill
        {82, 30, "SoundEffect/GameBasic/Spell_Dunwick.wav"},   // Dunwick's spell
        {106, 60, "SoundEffect/GameBasic/Drop_Hit.wav"},       // the cannon ball
        {114, 60, "SoundEffect/GameBasic/Spell_Tavel.wav"},    // the stunner's bolt
        {86, 90, "SoundEffect/GameBasic/Trap_Bomb.wav"},       // the robot's shot
    };
    enum class End { Lives, RemovedBefore, LeftItsWorld };
    for (const auto& shot : shots) {
        for (const End end : {End::Lives, End::RemovedBefore, End::LeftItsWorld}) {
            auto& bullet = AddBullet(shot.kind);
            const auto view = AddView(bullet);
            TakeSounds();
            // A removal takes effect after the frame's updates, so it is asked for one frame early.
            const int32_t until = end == End::RemovedBefore ? shot.frame - 1 : shot.frame;
            while (view->GetFramesSinceAdded() < until) {
                Frame();
                ASSERT_TRUE(TakeSounds().empty()) << int{shot.kind} << " at " << view->GetFramesSinceAdded();
            }
            if (end == End::Lives) {
                Frame();
                EXPECT_EQ(view->GetFramesSinceAdded(), shot.frame + 1);
                EXPECT_EQ(TakeSounds(), std::vector<std::string>{shot.sound}) << int{shot.kind};
            } else if (end == End::RemovedBefore) {
                field->RemoveObject(view);
            } else {
                client.RemoveObject(&bullet, 0);
            }
            Frame(10);
            EXPECT_TRUE(TakeSounds().empty()) << int{shot.kind} << " ending " << static_cast<int>(end);
            if (view->GetLayer()) {
                field->RemoveObject(view);
            }
            if (bullet.GetWorld() != nullptr) {
                client.RemoveObject(&bullet, 0);
            }
            Frame();
        }
    }
}

// Pemmel's doll walks out of the common flash turned to its way, and shows nothing when it hits.
TEST_F(ShotViewsTest, PemmelsDollIsASpriteTurnedToItsWay)
{
    client.phase = KwM::Game::kStateWave;
    auto& doll = AddBullet(18, 0.0f, -1.0f);
    const auto view = AddView(doll);
    const auto source = view->GetCoreTextureObject()->GetSrc();
    EXPECT_FLOAT_EQ(source.Y, 5 * 48.0f);  // flying -y
    EXPECT_FLOAT_EQ(source.Width, 48.0f);
    EXPECT_TRUE(view->GetIsDrawn());
    EXPECT_EQ(view->GetFlightEffect(), nullptr);
    const auto launch = Effects();
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(launch[0]->GetPath(), u"Effect/UNIT_CREATED.efk");
    EXPECT_FLOAT_EQ(launch[0]->GetScale().X, 1.0f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Unit_Created.wav"});
    launch[0]->Dispose();
    Frame();

    doll.onHit(doll);
    Frame();
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(TakeSounds().empty());
}

}  // namespace
}  // namespace Kw::Game::Test
