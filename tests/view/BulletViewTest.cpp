/*
 * Drives bullet views against a model in a client world and checks what reaches the field: flight
 * effect, sprite, and the launch, hit and removal cues with their sounds. A test places a model,
 * makes a view on it, adds the view to the field and runs frames, and the view is set up in the
 * first of them. Several tests squeeze hits or removal in before that frame, because the cues must
 * still appear, in order and where the shot was. Effects and sounds pile up on the shared fixture,
 * so tests dispose of or take them before counting again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "base/TextConversion.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/testing/Placing.h"
#include "view/Bullet.h"
#include "view/FieldProjection.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::ClientRenderedBullet;

// Each cue has its own path, scale and sound, so a test can tell from an effect alone which cue
// made it. No texture is set, which is what leaves the bullet without a sprite.
constexpr BulletData kFlightOnly{
    .flightEffect = u"Effect/UNIT_ICE.efk",
    .flightScale = 3.0f,
    .hit = {u"Effect/UNIT_CREATED.efk", 2.0f, u"SoundEffect/GameBasic/Trap_Bomb.wav"},
    .launch = {u"Effect/POWERUP_GET_B.efk", 1.5f, u"SoundEffect/GameBasic/Unit_Created.wav"},
    .removal = {u"Effect/UNIT_DESTROYED_RED.efk", 2.5f, u"SoundEffect/GameBasic/Unit_Destroyed.wav"},
};
constexpr BulletData kDirectionalSprite{.texture = kNumberedSheet, .width = 96.0f, .height = 96.0f, .directional = true};

// Keeps the two halves of a bullet apart: the model belongs to the client world and the view to
// the field. A test that ends a bullet has to take it out of both.
class BulletViewTest : public ViewFixture {
protected:
    ClientRenderedBullet& AddBullet(float x, float h, float y, float dx, float dy)
    {
        // Here h is the height above the ground, and dy goes to directionZ, the second ground
        // axis.
        auto& bullet = AddModel<ClientRenderedBullet>(x, h, y, uint8_t{1});
        bullet.directionX = dx;
        bullet.directionZ = dy;
        return bullet;
    }
    std::shared_ptr<Bullet> AddView(ClientRenderedBullet& model, const BulletData& data)
    {
        auto view = std::make_shared<Bullet>(model, data);
        field->AddObject(view);
        // Adding alone does not set the view up; the launch cue and the flight effect exist only
        // after this frame.
        Frame();
        return view;
    }
    // The effect views of the field other than the bullet's flight effect.
    std::vector<std::shared_ptr<Effect>> CueEffects(const Bullet& view) const
    {
        auto effects = Effects();
        // Compares pointers, not paths, so a cue that used the same effect file as the flight
        // would still be counted.
        std::erase(effects, view.GetFlightEffect());
        return effects;
    }
    static bool SpriteDrawnAt(int32_t priority)
    {
        for (const auto& draw : Draws()) {
            // The priority alone is not enough, because draws of another kind can share it.
            if (draw.kind == eng::core::DrawRecord::Kind::Sprite && draw.priority == priority) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(BulletViewTest, FlightOnlyBulletFliesItsEffectAndDrawsNoSprite)
{
    auto& bullet = AddBullet(64.0f, 10.0f, 32.0f, 1.0f, 0.0f);
    // The size factor scales the flight effect only: the launch cue below keeps its own 1.5.
    bullet.sizeFactor = 2.0f;
    const auto view = AddView(bullet, kFlightOnly);
    const auto flight = view->GetFlightEffect();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->GetPath(), u"Effect/UNIT_ICE.efk");
    EXPECT_FLOAT_EQ(flight->GetScale().X, 6.0f);  // the look's 3 times the model's size 2
    // Flying along +x is 90 degrees; the angle starts from the second ground axis.
    EXPECT_FLOAT_EQ(flight->facingAngle, 90.0f);
    const auto start = ProjectLifted(64.0f, 10.0f, 32.0f);
    EXPECT_FLOAT_EQ(flight->GetPosition().Y, start.Y);

    const auto launch = CueEffects(*view);
    ASSERT_EQ(launch.size(), 1u);
    EXPECT_EQ(launch[0]->GetPath(), u"Effect/POWERUP_GET_B.efk");
    EXPECT_FLOAT_EQ(launch[0]->GetScale().X, 1.5f);
    EXPECT_FLOAT_EQ(launch[0]->GetPosition().X, start.X);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Unit_Created.wav"});

    // Moving the model is enough: on the next frame the view and its flight effect both take the
    // new place.
    KwM::Game::Testing::Placing::At(bullet, 128.0f, 10.0f, 32.0f);
    Frame();
    EXPECT_FLOAT_EQ(flight->GetPosition().X, ProjectLifted(128.0f, 10.0f, 32.0f).X);
    EXPECT_FLOAT_EQ(view->GetPosition().X, flight->GetPosition().X);
    EXPECT_FALSE(view->GetIsDrawn());
    EXPECT_FALSE(SpriteDrawnAt(kOverlayPriority));
}

TEST_F(BulletViewTest, DirectionalSpriteShowsTheRowOfItsFlight)
{
    // The same sheet without the directional flag must stay on row 0 even for (0, -1), which picks
    // row 5 when the flag is set.
    BulletData undirected = kDirectionalSprite;
    undirected.directional = false;
    const struct {
        const BulletData* data;
        float dx, dy;
        int32_t row;
    } cases[] = {{&kDirectionalSprite, 0, -1, 5}, {&kDirectionalSprite, 1, 0, 7}, {&kDirectionalSprite, 0, 1, 1},
                 {&undirected, 0, -1, 0}};
    for (const auto& c : cases) {
        auto& bullet = AddBullet(64.0f, 0.0f, 32.0f, c.dx, c.dy);
        const auto view = AddView(bullet, *c.data);
        Frame();
        // Row 7 of 96 pixel cells starts at 672, so a wrong row is off by at least one whole cell.
        EXPECT_FLOAT_EQ(view->GetCoreTextureObject()->GetSrc().Y, c.row * 96.0f) << c.dx << "," << c.dy;
        EXPECT_EQ(view->GetDrawingPriority(), kOverlayPriority);
        EXPECT_FLOAT_EQ(view->GetCoreDrawnObject()->GetCenterPosition().X, 48.0f);
        EXPECT_TRUE(SpriteDrawnAt(kOverlayPriority));
        // The view, the model and one more frame clear the last case away; otherwise its sprite
        // could satisfy SpriteDrawnAt for the next one.
        field->RemoveObject(view);
        client.RemoveObject(&bullet, 0);
        Frame();
    }
}

TEST_F(BulletViewTest, EveryHitShowsItsCueAndRemovalStartsWhereTheBulletWasLast)
{
    auto& bullet = AddBullet(64.0f, 0.0f, 32.0f, 1.0f, 0.0f);
    const auto view = AddView(bullet, kFlightOnly);
    // The launch effect would still be playing and be counted among the hits, so it is ended first
    // and its sound is taken.
    for (const auto& effect : CueEffects(*view)) {
        effect->Dispose();
    }
    Frame();
    TakeSounds();
    // Two hits in the same step must give two effects and two sounds; they are not merged into
    // one.
    bullet.onHit(bullet);
    bullet.onHit(bullet);
    Frame();
    auto hits = CueEffects(*view);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1]->GetPath(), u"Effect/UNIT_CREATED.efk");
    EXPECT_EQ(TakeSounds().size(), 2u);
    for (const auto& effect : hits) {
        effect->Dispose();
    }

    // Kept before the model is moved far away, to compare the removal cue with the place where the
    // bullet was last shown.
    const auto last = view->GetPosition();
    const auto flight = view->GetFlightEffect();
    client.RemoveObject(&bullet, 0);
    // The model has left the world by now, so the view must ignore this move. A removal cue at
    // 640, 640 would mean it had read the model again.
    KwM::Game::Testing::Placing::At(bullet, 640.0f, 0.0f, 640.0f);
    Frame();
    field->RemoveObject(view);
    Frame();
    const auto removal = CueEffects(*view);
    ASSERT_EQ(removal.size(), 1u);
    EXPECT_EQ(removal[0]->GetPath(), u"Effect/UNIT_DESTROYED_RED.efk");
    EXPECT_FLOAT_EQ(removal[0]->GetPosition().X, last.X);
    EXPECT_FLOAT_EQ(removal[0]->GetPosition().Y, last.Y);
    EXPECT_FLOAT_EQ(removal[0]->GetScale().X, 2.5f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Unit_Destroyed.wav"});
    // The view empties the slot it filled, so a later hit on the model cannot call into a view
    // that is gone.
    EXPECT_FALSE(bullet.onHit);

    // The flight effect emits no more; its particles fade before it goes.
    EXPECT_TRUE(flight->stopRequested);
    Frame();
    // One frame after the stop the effect is still on the field; its layer becomes null only when
    // it has faded.
    EXPECT_EQ(flight->GetLayer(), field);
    Frame(120);
    EXPECT_EQ(flight->GetLayer(), nullptr);
}

// After a hitch longer than a shot's life, a shot is made and gone in one step: the battle adds its
// view and takes it out before the view is set up, its model already out of the world. Its launch,
// flight and removal still show where the shot was.
TEST_F(BulletViewTest, AShotGoneInTheStepThatMadeItShowsWhereItWas)
{
    auto& bullet = AddBullet(64.0f, 10.0f, 32.0f, 1.0f, 0.0f);
    const auto view = std::make_shared<Bullet>(bullet, kFlightOnly);
    // The order is the point: the model leaves first, and the view is added and removed with no
    // frame between, so the one Frame below has to handle both.
    client.RemoveObject(&bullet, 0);
    field->AddObject(view);
    field->RemoveObject(view);
    Frame();
    const auto start = ProjectLifted(64.0f, 10.0f, 32.0f);
    EXPECT_FLOAT_EQ(view->GetPosition().X, start.X);
    EXPECT_FLOAT_EQ(view->GetPosition().Y, start.Y);
    std::vector<std::u16string> shown;
    for (const auto& effect : Effects()) {
        shown.push_back(effect->GetPath());
        EXPECT_FLOAT_EQ(effect->GetPosition().X, start.X) << RTS::Utf16ToUtf8String(effect->GetPath());
        EXPECT_FLOAT_EQ(effect->GetPosition().Y, start.Y) << RTS::Utf16ToUtf8String(effect->GetPath());
    }
    // Sorted because the test does not depend on the order of the effects. No hit happened, so the
    // hit cue must not be in the list.
    std::ranges::sort(shown);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Effect/POWERUP_GET_B.efk", u"Effect/UNIT_DESTROYED_RED.efk",
                                                  u"Effect/UNIT_ICE.efk"}));
}

// Two game steps in one frame: the shot is made and hits before its view is set up, and may be
// gone too. Each hit still shows its cue, after the launch's, where the shot is shown.
TEST_F(BulletViewTest, HitsBeforeTheViewIsSetUpShowAfterTheLaunch)
{
    for (const int hits : {1, 2}) {
        for (const bool gone : {false, true}) {
            SCOPED_TRACE(std::to_string(hits) + (gone ? " hits, gone" : " hits"));
            auto& bullet = AddBullet(64.0f, 10.0f, 32.0f, 1.0f, 0.0f);
            const auto view = std::make_shared<Bullet>(bullet, kFlightOnly);
            // The view is not on the field yet, so this call works only because making the view
            // already fills the slot. The hit has to be remembered until the setup.
            for (int hit = 0; hit < hits; ++hit) bullet.onHit(bullet);
            if (gone) client.RemoveObject(&bullet, 0);
            field->AddObject(view);
            if (gone) field->RemoveObject(view);
            Frame();
            int shown = 0;
            for (const auto& effect : CueEffects(*view)) {
                if (effect->GetPath() != u"Effect/UNIT_CREATED.efk") continue;
                ++shown;
                EXPECT_FLOAT_EQ(effect->GetPosition().X, view->GetPosition().X);
                EXPECT_FLOAT_EQ(effect->GetPosition().Y, view->GetPosition().Y);
            }
            EXPECT_EQ(shown, hits);
            // The full order matters. Two hits on a shot that is gone give four sounds: launch,
            // hit, hit, removal.
            std::vector<std::string> sounds = {"SoundEffect/GameBasic/Unit_Created.wav"};
            sounds.insert(sounds.end(), static_cast<size_t>(hits), "SoundEffect/GameBasic/Trap_Bomb.wav");
            if (gone) sounds.emplace_back("SoundEffect/GameBasic/Unit_Destroyed.wav");
            EXPECT_EQ(TakeSounds(), sounds);
            for (const auto& effect : Effects()) effect->Dispose();
            // In the gone cases the view and the model were already taken out above and must not
            // be removed again.
            if (!gone) {
                field->RemoveObject(view);
                client.RemoveObject(&bullet, 0);
            }
            Frame();
            // Removing a view in the cleanup plays its removal sound, which would otherwise come
            // first in the next case's list.
            TakeSounds();
        }
    }
}

// The view is a plain local that no field holds, so OnHit has to cope with having nowhere to show
// its cue.
TEST_F(BulletViewTest, ViewNeverAddedShowsNoHit)
{
    auto& bullet = AddBullet(64.0f, 0.0f, 32.0f, 1.0f, 0.0f);
    Bullet view(bullet, kFlightOnly);
    view.OnHit();
    Frame();
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(TakeSounds().empty());
}

}  // namespace
}  // namespace Kw::Game::Test
