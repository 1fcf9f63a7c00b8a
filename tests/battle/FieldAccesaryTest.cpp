#include <gtest/gtest.h>

#include "FieldTestSupport.h"
#include "battle/FieldAccesary.h"

namespace Kw::Game::test {
namespace {

using FieldAccesaryTest = FieldTest;

// Decorations sort by their anchor: flat ones (anchor (0, 0)) lie under the units of their row,
// standing ones sort with them, bridges lie right over the ground.
TEST_F(FieldAccesaryTest, AnchorAndBridgePickThePriorityAndTheStandingPoint)
{
    const auto picture = eng::LoadTexture2D(u"Image/TipFrame.png");  // 128 x 64
    ASSERT_TRUE(picture);
    struct Case {
        float anchorX, anchorY;
        bool bridge;
        int32_t sourceWidth;
        int32_t priority;  // at the ground point (32, 16): screen (32, 48)
        eng::Vector2DF centre;
    };
    const Case cases[] = {
        {0, 0, false, 0, 48 + 1, {64, 0}},
        {0, 1, false, 0, 48 + 4096, {64, 1}},
        {-5, 0, false, 0, 48 + 4096, {59, 0}},
        {0, 16, true, 0, 1, {64, 16}},
        {3, 50, false, 40, 48 + 4096, {23, 50}},  // the middle of the shown part, not of the picture
    };
    for (const Case& c : cases) {
        StageParameter::Kind kind;
        kind.texture = picture;
        kind.anchorX = c.anchorX;
        kind.anchorY = c.anchorY;
        kind.bridge = c.bridge;
        kind.sourceX = 8;
        kind.sourceWidth = c.sourceWidth;
        kind.sourceHeight = 20;
        FieldAccesary decoration;
        decoration.Place(32, 16, kind);
        EXPECT_EQ(decoration.GetDrawingPriority(), c.priority);
        EXPECT_EQ(decoration.GetPosition().X, 32.0f);
        EXPECT_EQ(decoration.GetPosition().Y, 48.0f);
        const auto centre = decoration.GetCoreDrawnObject()->GetCenterPosition();
        EXPECT_EQ(centre.X, c.centre.X);
        EXPECT_EQ(centre.Y, c.centre.Y);
        const auto source = decoration.GetCoreTextureObject()->GetSrc();
        EXPECT_EQ(source.Width, c.sourceWidth == 0 ? 0.0f : c.sourceWidth);  // width 0: the whole picture
    }
}

TEST_F(FieldAccesaryTest, AShadowLiesUnderTheDecorationOnceItIsAdded)
{
    const auto layer = eng::MakeLayer2D();
    const auto current = eng::Engine::GetCurrentScene();
    current->AddLayer(layer);
    StageParameter::Kind kind;
    kind.texture = eng::LoadTexture2D(u"Image/TipFrame.png");
    kind.anchorY = 30;
    kind.shadow = eng::LoadTexture2D(u"Image/Enabled.png");
    ASSERT_TRUE(kind.shadow);
    auto decoration = std::make_shared<FieldAccesary>();
    decoration->Place(32, 0, kind);
    layer->AddObject(decoration);
    Frame();
    Frame();
    const auto shadows = DrawsAt(kShadowPriority);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].texture, "Image/Enabled.png");
    const auto size = kind.shadow->GetSize();
    EXPECT_EQ(shadows[0].positions[0].X, 64.0f - size.X / 2.0f);  // centred on the decoration's point (64, 32)
    EXPECT_EQ(shadows[0].positions[0].Y, 32.0f - size.Y / 2.0f);
}

}  // namespace
}  // namespace Kw::Game::test
