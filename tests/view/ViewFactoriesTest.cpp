// Kinds come from the host's batches: every value of each kind byte gives its view or none.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <typeindex>

#include "ViewTestSupport.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/client/Item.h"
#include "model/common/KindTable.h"
#include "model/testing/StandInKinds.h"
#include "view/Charactor.h"
#include "view/Item.h"
#include "view/TrapKinds.h"
#include "view/ViewFactories.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::Testing::StandInEnemy;
using KwM::Game::Testing::StandInPlayer;
using KwM::Game::Testing::StandInTrap;

// Models of any kind.
class AnyItem : public KwM::Game::Item {
public:
    // Answers with the public field below, so a test can give a fresh model any of the 256 kinds
    // by setting that field before it calls the factory.
    uint8_t GetItemKind() const override { return kind; }
    uint8_t kind = 0;
};
class AnyHeroine : public StandInPlayer {
public:
    uint8_t GetPlayerKind() const override { return kind; }
    uint8_t kind = 0;
};
class AnyEnemy : public StandInEnemy {
public:
    uint8_t GetEnemyKind() const override { return kind; }
    uint8_t kind = 0;
};

using ViewFactoriesTest = EngineFixture;

// Walks the whole range of the kind byte, so a kind missing from the table must give null just as
// strictly as a listed one must give its view.
TEST_F(ViewFactoriesTest, TrapKindsGiveTheirViewsOrNone)
{
    // The class is held as a type_index because, unlike type_info, it can be copied into a map.
    struct Expected {
        std::type_index view;
        std::u16string texture;
    };
    // The key is the kind byte. The gaps count as well: 0, 7 to 10, 18 and everything from 22 up
    // must give no view. Kinds 5 and 21 share one class and differ only in their picture, so the
    // class alone would not tell them apart.
    const std::map<int, Expected> views = {
        {1, {typeid(TrapView<TrapLooks::kSlowingFloor>), u"Image/Trap/SlowingFloor.png"}},
        {2, {typeid(TrapView<TrapLooks::kAttackingFloor>), u"Image/Trap/AttackingFloor.png"}},
        {3, {typeid(TrapView<TrapLooks::kAttackingTower>), u"Image/Trap/AttackingTower.png"}},
        {4, {typeid(TrapView<TrapLooks::kDoTFloor>), u"Image/Trap/DoTFloor.png"}},
        {5, {typeid(Barricade), u"Image/Trap/Barricade.png"}},
        {6, {typeid(TrapView<TrapLooks::kBlowOffFloor>), u"Image/Trap/BlowOffFloor.png"}},
        {11, {typeid(TrapView<TrapLooks::kHeavyFireTower>), u"Image/Trap/HeavyFireTower.png"}},
        {12, {typeid(TrapView<TrapLooks::kDoTTower>), u"Image/Trap/DoTTower.png"}},
        {13, {typeid(TrapView<TrapLooks::kRestartFloor>), u"Image/Trap/RestartFloor.png"}},
        {14, {typeid(TrapView<TrapLooks::kStunFloor>), u"Image/Trap/StunFloor.png"}},
        {15, {typeid(TrapView<TrapLooks::kDebuffFloor>), u"Image/Trap/DebuffFloor.png"}},
        {16, {typeid(TrapView<TrapLooks::kFlameTower>), u"Image/Trap/FrameTower.png"}},
        {17, {typeid(TrapView<TrapLooks::kCannonTower>), u"Image/Trap/CannonTower.png"}},
        {19, {typeid(TrapView<TrapLooks::kWarpFloor>), u""}},
        {20, {typeid(TrapView<TrapLooks::kNatureStone>), u"Image/Trap/NatureStone.png"}},
        {21, {typeid(Barricade), u"Image/Trap/DunwickWall.png"}},
    };
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int kind = 0; kind <= 255; ++kind) {
        auto model = KwM::MakeReference<StandInTrap>();
        model->kind = static_cast<uint8_t>(kind);
        const auto view = CreateTrapView(*model);
        const auto expected = views.find(kind);
        if (expected == views.end()) {
            // An unlisted kind has to leave the pass here, since the checks below read through the
            // iterator found in the table.
            EXPECT_EQ(view, nullptr) << kind;
            continue;
        }
        // This one is an ASSERT because the next lines dereference the view. A failure ends the
        // test at that kind, and the later kinds are not tried.
        ASSERT_NE(view, nullptr) << kind;
        // typeid on the dereferenced pointer gives the class of the object itself, so a class
        // derived from the expected one would fail too.
        EXPECT_EQ(std::type_index(typeid(*view)), expected->second.view) << kind;
        EXPECT_EQ(view->GetTexturePath(), expected->second.texture) << kind;
        // Addresses are compared: the view has to refer to the very model it was made from, not to
        // a copy.
        EXPECT_EQ(&view->GetModel(), model.get()) << kind;
    }
}

// What the battle loads ahead for a kind holds the picture its view loads.
TEST_F(ViewFactoriesTest, PicturesOfATrapKindHoldItsViewsPicture)
{
    // The expectation is taken from the view itself rather than from a second table. Kind 16, for
    // example, must list just Image/Trap/FrameTower.png, the path its view reports.
    for (int kind = 0; kind <= 255; ++kind) {
        auto model = KwM::MakeReference<StandInTrap>();
        model->kind = static_cast<uint8_t>(kind);
        const auto view = CreateTrapView(*model);
        PictureList pictures;
        AddPicturesOfKind(KwM::Game::kObjectTrap, static_cast<uint8_t>(kind), pictures);
        // The null check comes first, so a kind without a view, such as 7, never reaches
        // GetTexturePath. A view with no path of its own must have nothing loaded ahead either.
        if (!view || view->GetTexturePath().empty()) {
            EXPECT_TRUE(pictures.empty()) << kind;
        } else {
            EXPECT_EQ(pictures, PictureList{view->GetTexturePath()}) << kind;
        }
    }
}

// The object type picks the family and the byte picks the unit within it, so kind 0 stands for one
// unit among the enemies and another among the heroines. Whole lists are compared, so an extra
// picture fails as surely as a missing one.
TEST_F(ViewFactoriesTest, PicturesOfAUnitKindAreItsSheetsAndShadows)
{
    PictureList fairy;
    AddPicturesOfKind(KwM::Game::kObjectEnemy, 0, fairy);
    EXPECT_EQ(fairy, (PictureList{u"Image/Shadow/ShadowUnitSmall.png", u"Image/SmallCharactor/Fairy.png",
                                  u"Image/Shadow/ShadowUnitMiddle.png", u"Image/SmallCharactor/Fairy_L.png"}));
    PictureList tavel;
    AddPicturesOfKind(KwM::Game::kObjectHeroine, 0, tavel);
    EXPECT_EQ(tavel, (PictureList{u"Image/Shadow/ShadowUnitMiddle.png", u"Image/Heroine/Tavel.png"}));
    // Bullet kind 1 adds nothing, so the list must stay as empty as it was made.
    PictureList shot;
    AddPicturesOfKind(KwM::Game::kObjectBullet, 1, shot);
    EXPECT_TRUE(shot.empty());
}

// Whole pictures stand on their own points; the sheets hang from their cells.
TEST_F(ViewFactoriesTest, TrapPicturesHangFromTheirKindsPoints)
{
    // Each row is a kind with the expected centre of its picture, in x and y.
    const struct {
        uint8_t kind;
        float x, y;
    } cases[] = {{1, 128, 64}, {4, 128, 64}, {5, 128, 89}, {13, 128, 64}, {15, 128, 64},
                 {20, 128, 64}, {21, 128, 89}, {2, 64, 96}, {12, 64, 96}, {19, 64, 96}};
    for (const auto& c : cases) {
        auto model = KwM::MakeReference<StandInTrap>();
        model->kind = c.kind;
        // The new view is dereferenced unchecked, so the table may hold only kinds that have one.
        // The view itself is gone at the end of this statement; only the centre is kept.
        const auto center = CreateTrapView(*model)->GetCoreDrawnObject()->GetCenterPosition();
        // The braces turn the byte into an int, which would otherwise be printed as a character.
        EXPECT_FLOAT_EQ(center.X, c.x) << int{c.kind};
        EXPECT_FLOAT_EQ(center.Y, c.y) << int{c.kind};
    }
}

TEST_F(ViewFactoriesTest, ItemKindZeroIsThePowerUpAndNoOtherKindIsDrawn)
{
    for (int kind = 0; kind <= 255; ++kind) {
        auto model = KwM::MakeReference<AnyItem>();
        model->kind = static_cast<uint8_t>(kind);
        const auto view = CreateItemView(*model);
        if (kind == 0) {
            // Stops the test before the next line dereferences a missing view.
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(std::type_index(typeid(*view)), std::type_index(typeid(ItemPowerUp)));
        } else {
            EXPECT_EQ(view, nullptr) << kind;
        }
    }
}

// The towers' shots have their views; the kinds that are never drawn have none. (The heroines'
// and enemies' shots come with their own views.)
TEST_F(ViewFactoriesTest, TowerShotsHaveTheirViewsAndUndrawnShotsNone)
{
    // Like the trap table, this maps a kind byte to the exact class expected.
    const std::map<int, std::type_index> towerShots = {{93, typeid(AttackingTowerBullet)},
                                                       {99, typeid(CannonTowerBullet)},
                                                       {100, typeid(CannonTowerSplashBullet)}};
    // Kinds that must give null. The loop below adds 117 to 255, which makes 14 + 139 = 153 kinds.
    std::set<int> undrawn = {0, 53, 62, 74, 75, 87, 88, 92, 94, 95, 96, 97, 98, 101};
    for (int kind = 117; kind <= 255; ++kind) {
        undrawn.insert(kind);
    }
    for (int kind = 0; kind <= 255; ++kind) {
        auto model = KwM::MakeReference<KwM::Game::ClientRenderedBullet>(static_cast<uint8_t>(kind));
        const auto view = CreateBulletView(*model);
        // A kind found in neither collection, such as 1, is still passed to the factory, but its
        // result is not checked. That leaves 256 - 3 - 153 = 100 such kinds.
        if (const auto shot = towerShots.find(kind); shot != towerShots.end()) {
            ASSERT_NE(view, nullptr) << kind;
            EXPECT_EQ(std::type_index(typeid(*view)), shot->second) << kind;
        } else if (undrawn.contains(kind)) {
            EXPECT_EQ(view, nullptr) << kind;
        }
    }
    // One shot is looked at in detail, to show that the view carries the data of its kind as well
    // as the right class. The loop has already ended the test if kind 93 gave no view, so the
    // pointer can be used directly.
    auto model = KwM::MakeReference<KwM::Game::ClientRenderedBullet>(uint8_t{93});
    const auto view = CreateBulletView(*model);
    const BulletData& shot = view->GetData();
    EXPECT_TRUE(shot.directional);
    EXPECT_EQ(shot.flightEffect, u"Effect/TRAP_ATTACKING_TOWER.efk");
    EXPECT_EQ(shot.hit.effect, u"Effect/HIT_SMALL_RED.efk");
    EXPECT_EQ(shot.launch.sound, u"SoundEffect/GameBasic/SmallBullet_Attack.wav");
}

// The kind tables decide which bytes are tried, so a kind added to a table drops out of this test
// by itself.
TEST_F(ViewFactoriesTest, HeroineAndEnemyKindsBeyondTheirTablesGiveNone)
{
    using KwM::Game::FindKind;
    using KwM::Game::KindFamily;
    for (int kind = 0; kind <= 255; ++kind) {
        // A kind the table knows is skipped; nothing is said here about the view it gives.
        if (FindKind(KindFamily::kHeroine, static_cast<uint8_t>(kind)) != nullptr) continue;
        auto heroine = KwM::MakeReference<AnyHeroine>();
        heroine->kind = static_cast<uint8_t>(kind);
        EXPECT_EQ(CreatePlayerView(*heroine), nullptr) << kind;
    }
    for (int kind = 0; kind <= 255; ++kind) {
        // Enemies are looked up in their own family, because the same byte may be known there and
        // unknown among the heroines.
        if (FindKind(KindFamily::kEnemy, static_cast<uint8_t>(kind)) != nullptr) continue;
        auto enemy = KwM::MakeReference<AnyEnemy>();
        enemy->kind = static_cast<uint8_t>(kind);
        EXPECT_EQ(CreateEnemyView(*enemy), nullptr) << kind;
    }
}

}  // namespace
}  // namespace Kw::Game::Test
