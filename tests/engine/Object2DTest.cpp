/*
 * Runs frames on one shared layer and checks what its objects did through two records: the
 * Timeline, which lists callbacks in the order they ran, and the core's recorder, which holds what
 * was drawn. A test adds objects, calls Frame to let the engine act on them, then compares both.
 * Timeline::Take also empties the list, so a test calls it to drop the entries of its preparation
 * before the frame it is about.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Resources.h"

namespace eng::test {
namespace {

using Entries = std::vector<std::string>;

class Object2DTest : public LayerFixtureTest {
protected:
    std::shared_ptr<RecordingObject> AddObject(const std::string& name)
    {
        auto object = std::make_shared<RecordingObject>(name);
        object->SetSrc(0, 0, 8, 8);  // drawn as a plain rectangle
        layer->AddObject(object);
        return object;
    }

    // Counts the draws of the latest frame and not a running total: an object drawn in two frames
    // still gives 1.
    static size_t DrawCount() { return Engine::GetCore()->GetRecorder()->GetDraws().size(); }
};

// The object is set up in the first frame although its updates are off, and neither it nor its
// component is updated. Drawing goes on: two frames give two draw extras.
TEST_F(Object2DTest, NotUpdatedObjectIsStillDrawn)
{
    const auto object = AddObject("O");
    object->AddComponent(std::make_shared<RecordingComponent>("C"), u"c");
    object->SetIsUpdated(false);
    Frame();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.SetUp", "S.Update"}));
    EXPECT_EQ(object->drawExtras, 2);
    EXPECT_EQ(DrawCount(), 1u);
}

TEST_F(Object2DTest, HiddenObjectRunsNoDrawExtra)
{
    const auto object = AddObject("O");
    object->SetIsDrawn(false);
    Frame();
    EXPECT_EQ(object->drawExtras, 0);
    EXPECT_EQ(DrawCount(), 0u);
}

// Dispose only marks the object. Its update runs to the end, its component still gets its own, and
// the release follows once. The second Dispose adds no second release, and the object is already
// missing from that same frame's picture.
TEST_F(Object2DTest, ObjectDisposedInItsOwnUpdateLeavesAtTheCommit)
{
    const auto object = AddObject("O");
    object->AddComponent(std::make_shared<RecordingComponent>("C"), u"c");
    Frame();
    Timeline::Take();
    object->onUpdate = [&] {
        object->Dispose();
        object->Dispose();
        Timeline::Add("O.UpdateGoesOn");
    };
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "O.UpdateGoesOn", "C.Update", "O.OnRelease",
                                         "C.OnObjectDisposed"}));
    EXPECT_EQ(layer->GetObjectCount(), 0);
    EXPECT_EQ(object->GetLayer(), nullptr);
    EXPECT_EQ(DrawCount(), 0u);
}

// A frame runs after the removal so that the object has left its first layer before the second one
// takes it. The single O.Update at the end shows that just one layer drives it.
TEST_F(Object2DTest, RemovedObjectCanJoinAnotherLayer)
{
    const auto object = AddObject("O");
    Frame();
    layer->RemoveObject(object);
    Frame();
    auto other = std::make_shared<RecordingLayer>("M");
    scene->AddLayer(other);
    other->AddObject(object);
    Frame();
    Timeline::Take();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update"}));
    EXPECT_EQ(object->GetLayer(), other);
}

TEST_F(Object2DTest, SetTextureWithNothingReleasesTheTextureHeldBefore)
{
    const auto object = AddObject("O");
    auto texture = CreateEmptyTextureShared(4, 4);
    ASSERT_NE(texture, nullptr);
    // The weak pointer watches without owning. With the test's own reference moved into the
    // object, expiry proves that the object let go of the texture.
    const std::weak_ptr<Texture2D> watched = texture;
    object->SetTexture(std::move(texture));
    EXPECT_EQ(object->GetCoreTextureObject()->GetTexture(), watched.lock().get());
    object->SetTexture(nullptr);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(object->GetCoreTextureObject()->GetTexture(), nullptr);
}

TEST_F(Object2DTest, ImmediateDrawsGoToTheObjectsLayerOnly)
{
    const auto outside = std::make_shared<RecordingObject>("Outside");
    const core::RectF area{0, 0, 4, 4};
    outside->DrawRectangleImmediate(area, MakeColor(255, 0, 0, 255), {0, 0, 1, 1}, nullptr, core::AlphaBlend::Blend, 0);
    const auto inside = AddObject("Inside");
    // Hidden, so that the object's own rectangle does not count and the one draw left can only be
    // the immediate one. The red one, asked of an object without a layer, is dropped.
    inside->SetIsDrawn(false);
    inside->DrawRectangleImmediate(area, MakeColor(0, 255, 0, 255), {0, 0, 1, 1}, nullptr, core::AlphaBlend::Blend, 0);
    Frame();
    const auto& draws = Engine::GetCore()->GetRecorder()->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].colors[0], MakeColor(0, 255, 0, 255));
}

TEST_F(Object2DTest, ChildLinksFollowTheirModes)
{
    const auto parent = AddObject("P");
    const auto disposedWith = AddObject("D");
    const auto updatedWith = AddObject("U");
    parent->AddChild(disposedWith, ChildDisposedWithParent, 0);
    parent->AddChild(updatedWith, ChildUpdatedWithParent, 0);
    Frame();
    parent->SetIsUpdated(false);
    Timeline::Take();
    Frame();
    // U is held back with its parent, while D, tied to it for disposal only, keeps updating.
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "D.Update"}));

    parent->Dispose();
    Frame();
    // D is updated once more because the release waits for the end of the frame. U is still held
    // back in this frame and resumes in the next, when it has no parent.
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "D.Update", "P.OnRelease", "D.OnRelease"}));
    EXPECT_EQ(updatedWith->GetParent(), nullptr);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "U.Update"}));
}

}  // namespace
}  // namespace eng::test
