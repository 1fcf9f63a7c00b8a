/*
 * Pins how layers step, draw and hold their objects. Adding, removing and disposing are queued,
 * and the frame commits them after its updates, so something added now gets its SetUp in this
 * frame and its first update in the next. That is why tests run one frame before they start to
 * measure. The last two tests check that an object or layer that already has an owner cannot be
 * given a second one.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace eng::test {
namespace {

using Entries = std::vector<std::string>;

class LayerTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = MakeCurrentScene("S");
    }

    // The layer is returned before it is committed: its SetUp comes with the next Frame.
    std::shared_ptr<RecordingLayer> AddLayer(const std::string& name)
    {
        auto layer = std::make_shared<RecordingLayer>(name);
        scene->AddLayer(layer);
        return layer;
    }

    std::shared_ptr<RecordingScene> scene;
};

// The frequency adds up from frame to frame, and the whole part is spent as steps. At 1.5 the
// first frame has 1.5, takes 1 step and keeps 0.5; the second has 2.0 and takes 2. At 0.5 every
// second frame reaches 1.
TEST_F(LayerTest, UpdateFrequencyDecidesTheStepsOfEachFrame)
{
    struct Case {
        float frequency;
        std::vector<int> stepsPerFrame;
    };
    const Case cases[] = {
        {1.0f, {1, 1, 1, 1}},
        {0.5f, {0, 1, 0, 1}},
        {0.0f, {0, 0, 0, 0}},
        {2.0f, {2, 2, 2, 2}},
        {1.5f, {1, 2, 1, 2}},
    };
    for (const auto& c : cases) {
        const auto layer = AddLayer("L");
        layer->SetUpdateFrequency(c.frequency);
        Frame();  // the addition commits
        std::vector<int> steps;
        for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            const int before = layer->steps;
            Frame();
            steps.push_back(layer->steps - before);
        }
        EXPECT_EQ(steps, c.stepsPerFrame) << "frequency " << c.frequency;
        // One draw in the frame that commits the layer and four in the measured ones: the
        // frequency does not touch drawing, not even at 0.
        EXPECT_EQ(layer->drawExtras, 5) << "frequency " << c.frequency;
        // Takes effect in the first frame of the next case, before that case starts to count.
        layer->Dispose();
    }
}

// The object clears the flag in the first of the frame's two steps, and the second still runs
// because the flag was read when the frame began. The next frame takes no step, so the count stays
// at 2.
TEST_F(LayerTest, UpdatedFlagIsLatchedAtTheStartOfTheFrame)
{
    const auto layer = AddLayer("L");
    layer->SetUpdateFrequency(2.0f);
    auto object = std::make_shared<RecordingObject>("O");
    object->onUpdate = [&] { layer->SetIsUpdated(false); };
    layer->AddObject(object);
    Frame();
    Frame();
    EXPECT_EQ(object->updates, 2);  // both steps of the frame in which the flag was cleared
    Frame();
    EXPECT_EQ(object->updates, 2);
    EXPECT_EQ(layer->drawExtras, 3);  // still drawn
}

TEST_F(LayerTest, UndrawnLayerRunsNoDrawExtra)
{
    const auto layer = AddLayer("L");
    auto object = std::make_shared<RecordingObject>("O");
    layer->AddObject(object);
    layer->SetIsDrawn(false);
    Frame();
    Frame();
    EXPECT_EQ(layer->drawExtras, 0);
    EXPECT_EQ(object->drawExtras, 0);
    // The first frame commits the object and the second updates it: not drawing a layer does not
    // stop its updates.
    EXPECT_EQ(object->updates, 1);
}

// The object knows its layer as soon as AddObject returns, before the commit. The commit then
// works through both changes in the order they were made, so OnRemoved still follows a SetUp, and
// no update comes between.
TEST_F(LayerTest, ObjectAddedAndRemovedInOneFrameGetsBothHooksAtOneCommit)
{
    const auto layer = AddLayer("L");
    Frame();
    Timeline::Take();
    auto object = std::make_shared<RecordingObject>("O");
    layer->AddObject(object);
    EXPECT_EQ(object->GetLayer(), layer);
    layer->RemoveObject(object);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.SetUp", "O.OnRemoved"}));
    EXPECT_EQ(layer->GetObjectCount(), 0);
    EXPECT_EQ(object->GetLayer(), nullptr);
}

// Lower numbers go first, and equal ones keep the order they were added in: B and E at -1, A and C
// at 0, D at 5.
TEST_F(LayerTest, ObjectsUpdateByPriorityThenInCommitOrder)
{
    const auto layer = AddLayer("L");
    const std::pair<const char*, int32_t> objects[] = {{"A", 0}, {"B", -1}, {"C", 0}, {"D", 5}, {"E", -1}};
    for (const auto& [name, priority] : objects) {
        auto object = std::make_shared<RecordingObject>(name);
        object->SetUpdatePriority(priority);
        layer->AddObject(object);
    }
    Frame();
    Timeline::Take();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "B.Update", "E.Update", "A.Update", "C.Update", "D.Update"}));
}

TEST_F(LayerTest, RemovingFromALayerTheObjectIsNotInChangesNothing)
{
    const auto home = AddLayer("Home");
    const auto other = AddLayer("Other");
    auto object = std::make_shared<RecordingObject>("O");
    home->AddObject(object);
    Frame();
    // The other layer must neither detach the object nor clear its link to Home.
    other->RemoveObject(object);
    Frame();
    Timeline::Take();
    EXPECT_EQ(object->GetLayer(), home);
    EXPECT_EQ(home->GetObjectCount(), 1);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update"}));

    // It can still be disposed out of its own layer.
    object->Dispose();
    Frame();
    EXPECT_EQ(home->GetObjectCount(), 0);
}

// One frame is enough for the whole tree: after its updates the commit releases the scene, then
// the layer, then the object, and the layer loses its link to the scene.
TEST_F(LayerTest, SceneDisposalDisposesLayersThenObjectsInOnePass)
{
    const auto layer = AddLayer("L");
    auto object = std::make_shared<RecordingObject>("O");
    layer->AddObject(object);
    Frame();
    Timeline::Take();
    scene->Dispose();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "S.OnRelease", "L.OnRelease", "O.OnRelease"}));
    EXPECT_FALSE(layer->GetIsAlive());
    EXPECT_EQ(layer->GetScene(), nullptr);
    EXPECT_TRUE(scene->GetLayers().empty());
    EXPECT_FALSE(object->GetIsAlive());
}

// The disposal was queued before the layer, so by the time the layer's turn comes the scene is
// gone: no L.SetUp is logged and the scene stays without layers.
TEST_F(LayerTest, LayerQueuedForADisposedSceneIsNeverSetUp)
{
    auto doomed = std::make_shared<RecordingScene>("D");
    auto layer = std::make_shared<RecordingLayer>("L");
    doomed->Dispose();
    doomed->AddLayer(layer);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "D.OnRelease"}));
    EXPECT_TRUE(doomed->GetLayers().empty());
}

// A layer that fills itself when it is set up.
class FillingLayer : public RecordingLayer {
public:
    FillingLayer() : RecordingLayer("F") {}

protected:
    void SetUp() override
    {
        RecordingLayer::SetUp();
        AddObject(std::make_shared<RecordingObject>("Child"));
    }
};

// The child is queued by the layer's SetUp, while the commit is already running. The commit has to
// go on until nothing is left in the queue, or the child would appear a frame late.
TEST_F(LayerTest, ChangesQueuedDuringTheCommitTakeEffectInTheSamePass)
{
    auto layer = std::make_shared<FillingLayer>();
    scene->AddLayer(layer);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "F.SetUp", "Child.SetUp"}));
    EXPECT_EQ(layer->GetObjectCount(), 1);
}

// The entries of the first frame are not taken out, so the list begins with S.Update and L.SetUp.
TEST_F(LayerTest, DisposingALayerTwiceReleasesItOnce)
{
    const auto layer = AddLayer("L");
    Frame();
    layer->Dispose();
    layer->Dispose();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "L.SetUp", "S.Update", "L.OnRelease"}));
}

TEST_F(LayerTest, ObjectOutlivingItsLayerCanJoinAnother)
{
    auto object = std::make_shared<RecordingObject>("O");
    {
        auto doomed = AddLayer("Doomed");
        doomed->AddObject(object);
        Frame();
        // Takes the layer out without waiting for a commit, and the end of the block drops the
        // test's own pointer to it. The object must not be left pointing at a layer that no longer
        // exists.
        scene->RemoveLayerImmediately(doomed, false);
    }
    EXPECT_EQ(object->GetLayer(), nullptr);
    const auto home = AddLayer("Home");
    // Added and removed before one commit, then added again: no trace of the removal may cancel
    // the later addition or count the object twice.
    home->AddObject(object);
    home->RemoveObject(object);
    Frame();
    Timeline::Take();
    home->AddObject(object);
    Frame();
    EXPECT_EQ(object->GetLayer(), home);
    EXPECT_EQ(home->GetObjectCount(), 1);
}

using LayerDeathTest = LayerTest;

TEST_F(LayerDeathTest, AddingAnObjectThatHasALayerStopsTheProgram)
{
    const auto first = AddLayer("A");
    const auto second = AddLayer("B");
    auto object = std::make_shared<RecordingObject>("O");
    // No frame runs after this, so an addition that is still queued already counts as having a
    // layer.
    first->AddObject(object);
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            second->AddObject(object);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "ObjectManager\\.h\\([0-9]+\\)\n");
}

// The same rule one level up: the scene claims its layer when AddLayer is called, not at the
// commit. The stop happens in a child process, and the pattern looks for the source file in its
// stderr.
TEST_F(LayerDeathTest, AddingALayerThatHasASceneStopsTheProgram)
{
    const auto layer = AddLayer("A");
    auto other = std::make_shared<RecordingScene>("T");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            other->AddLayer(layer);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "Scene\\.cpp\\([0-9]+\\)\n");
}

}  // namespace
}  // namespace eng::test
