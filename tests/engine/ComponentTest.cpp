/*
 * Pins when components attached to objects, layers and scenes get their hooks, and how they are
 * replaced and disposed. The tests change an object that is already in a layer, run frames and
 * compare the shared timeline with the exact order expected. Additions and disposals are queued
 * and take effect after the frame's updates, which is why most tests run one frame to commit a
 * change and another to see its result.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace eng::test {
namespace {

using Entries = std::vector<std::string>;

class ComponentTest : public LayerFixtureTest {
protected:
    // The frame commits the object to the layer, and its SetUp entry is then thrown away, so the
    // tests start from an empty timeline.
    void SetUp() override
    {
        LayerFixtureTest::SetUp();
        object = std::make_shared<RecordingObject>("O");
        layer->AddObject(object);
        Frame();
        Timeline::Take();
    }

    std::shared_ptr<RecordingObject> object;
};

// Added as b, a, é but run as a, b, é: the key decides, not the order of adding. No OnObjectAdded
// is logged, as the object was in its layer before they came. On removal the components still get
// that frame's update, and hear of the removal before their object does.
TEST_F(ComponentTest, ComponentsFollowTheirObjectsHooksInKeyOrder)
{
    object->AddComponent(std::make_shared<RecordingComponent>("B"), u"b");
    object->AddComponent(std::make_shared<RecordingComponent>("A"), u"a");
    object->AddComponent(std::make_shared<RecordingComponent>("E"), u"\u00e9");
    Frame();  // added after this frame's update: first updated in the next one
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update"}));
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "A.Update", "B.Update", "E.Update"}));
    layer->RemoveObject(object);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "A.Update", "B.Update", "E.Update",
                                         "A.OnObjectRemoved", "B.OnObjectRemoved", "E.OnObjectRemoved", "O.OnRemoved"}));
}

// The object's component step follows its own update in the same frame, yet a component added in
// between has to wait for the commit.
TEST_F(ComponentTest, ComponentAddedDuringItsOwnersUpdateRunsFromTheNextStep)
{
    object->onUpdate = [&] {
        if (!object->GetComponent(u"c")) {
            object->AddComponent(std::make_shared<RecordingComponent>("C"), u"c");
        }
    };
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update"}));
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "C.Update"}));
}

TEST_F(ComponentTest, SecondComponentUnderOneKeyReplacesTheFirst)
{
    auto first = std::make_shared<RecordingComponent>("First");
    auto second = std::make_shared<RecordingComponent>("Second");
    object->AddComponent(first, u"k");
    object->AddComponent(second, u"k");
    Frame();
    Timeline::Take();
    EXPECT_EQ(object->GetComponent(u"k"), second);
    // The replaced component keeps its owner, although the key now leads to the second one.
    EXPECT_EQ(first->GetOwner(), object);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "Second.Update"}));

    // Disposing the replaced component leaves its replacement in place.
    first->Dispose();
    Frame();
    EXPECT_EQ(object->GetComponent(u"k"), second);
    EXPECT_FALSE(first->GetIsAlive());

    // Disposing the component that holds the key does clear the slot, and its owner and key with
    // it.
    second->Dispose();
    Frame();
    EXPECT_EQ(object->GetComponent(u"k"), nullptr);
    EXPECT_EQ(second->GetOwner(), nullptr);
    EXPECT_TRUE(second->GetKey().empty());
}

TEST_F(ComponentTest, InactiveComponentGetsNoHooks)
{
    auto component = std::make_shared<RecordingComponent>("C");
    component->SetIsActive(false);
    object->AddComponent(component, u"c");
    Frame();
    Frame();
    object->Dispose();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "S.Update", "O.Update", "S.Update", "O.Update",
                                         "O.OnRelease"}));
}

TEST_F(ComponentTest, DisposingTheOwnerKeepsItsComponents)
{
    auto component = std::make_shared<RecordingComponent>("C");
    object->AddComponent(component, u"c");
    Frame();
    object->Dispose();
    Frame();
    EXPECT_TRUE(component->GetIsAlive());
    EXPECT_EQ(object->GetComponent(u"c"), component);
}

class CountingSceneComponent : public SceneComponent {
public:
    void OnUpdate() override { Timeline::Add("SC.Update"); }
    void OnSceneDisposed() override { Timeline::Add("SC.OnSceneDisposed"); }
};

class CountingLayerComponent : public Layer2DComponent {
public:
    void OnUpdate() override { Timeline::Add("LC.Update"); }
    void OnLayerDisposed() override { Timeline::Add("LC.OnLayerDisposed"); }
};

// Updates run from the inside out, objects before the layer's component and that before the
// scene's. Disposal runs from the outside in, with an owner's OnRelease before its component's
// hook.
TEST_F(ComponentTest, SceneAndLayerComponentsFollowTheirOwners)
{
    scene->AddComponent(std::make_shared<CountingSceneComponent>(), u"s");
    layer->AddComponent(std::make_shared<CountingLayerComponent>(), u"l");
    Frame();
    Timeline::Take();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "LC.Update", "SC.Update"}));
    scene->Dispose();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"S.Update", "O.Update", "LC.Update", "SC.Update", "S.OnRelease",
                                         "SC.OnSceneDisposed", "L.OnRelease", "LC.OnLayerDisposed", "O.OnRelease"}));
}

TEST_F(ComponentTest, AddingNoComponentStopsTheProgram)
{
    // The statement runs in a child process, so neither the exit nor the cleared display variables
    // reach the other tests. The pattern is matched against the child's stderr.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            object->AddComponent(nullptr, u"k");
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "ComponentManager\\.h\\([0-9]+\\)\n");
}

}  // namespace
}  // namespace eng::test
