/*
 * Checks how the engine hands over from one scene to another, at once or through a fade, by
 * comparing the exact order of the scenes' callbacks. A change is only queued when asked: the next
 * frame updates the old scene, tells it that a change started and sets up the new one. A quick
 * change then switches at the start of the following frame, while a fade switches midway and ends
 * later. Timeline::Take returns the callbacks since the last call and empties the list, so each
 * comparison covers just the frames run in between.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/TransitionFade.h"

namespace eng::test {
namespace {

using Entries = std::vector<std::string>;
using SceneChangeTest = EngineTest;

// The engine starts with a scene of its own holding one 2D layer, so a game can add objects before
// it has changed to any scene.
TEST_F(SceneChangeTest, FirstSceneIsCurrentAfterInitialize)
{
    const auto scene = Engine::GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetLayers().size(), 1u);
    EXPECT_EQ(scene->GetLayers()[0]->GetLayerType(), LayerType::Layer2D);
}

// The change takes two frames. After the first, B is set up but A is still current and B is the
// next scene. The second switches before it updates, so B gets its first update in the frame that
// activates it, and A is released last, after that update.
TEST_F(SceneChangeTest, QuickChangeCompletesAtTheNextFrame)
{
    const auto a = MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    Engine::ChangeScene(b, true);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.Update", "A.OnChangeStarted", "B.SetUp"}));
    EXPECT_EQ(Engine::GetCurrentScene(), a);
    EXPECT_EQ(Engine::GetNextScene(), b);

    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.OnDeactivated", "A.OnLeave", "B.OnActivated", "B.OnChangeFinished",
                                         "B.Update", "A.OnRelease"}));
    EXPECT_EQ(Engine::GetCurrentScene(), b);
    EXPECT_EQ(Engine::GetNextScene(), nullptr);
    EXPECT_FALSE(a->GetIsAlive());
}

// Both requests are begun in the same frame, and the second one pushes the first through: A hands
// over to B before the frame ends. B is current only until the next frame starts, where C replaces
// it before any update, hence B's count of 0. B still gets its full round of callbacks, from
// OnActivated to OnRelease.
TEST_F(SceneChangeTest, TwoChangesInOneFrameBothCommitInQueueOrder)
{
    MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    auto c = std::make_shared<RecordingScene>("C");
    Engine::ChangeScene(b, true);
    Engine::ChangeScene(c, true);
    Frame();
    EXPECT_EQ(Timeline::Take(),
              (Entries{"A.Update", "A.OnChangeStarted", "B.SetUp", "A.OnChangeStarted", "C.SetUp", "A.OnDeactivated",
                       "A.OnLeave", "B.OnActivated", "B.OnChangeFinished", "A.OnRelease"}));
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"B.OnDeactivated", "B.OnLeave", "C.OnActivated", "C.OnChangeFinished",
                                         "C.Update", "B.OnRelease"}));
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(Engine::GetCurrentScene(), c);
}

// Runs frames until `done` holds after one; the number of frames run.
template <typename Done>
int FramesUntil(Done&& done, int limit = 500)
{
    // The condition is tested after a frame, so the least result is 1. The limit of 500 frames is
    // about 7.8 s at 1/64 s each, far beyond the fades here, and -1 tells that the condition never
    // held.
    for (int frames = 1; frames <= limit; ++frames) {
        Engine::ProcessEvents();
        Engine::UpdateFrame();
        if (done()) {
            return frames;
        }
    }
    return -1;
}

TEST_F(SceneChangeTest, FadeSwitchesAndFinishesAtExactTimes)
{
    const auto a = MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    const auto fade = MakeTransitionFade(0.5f, 0.5f);
    // The core's half of the fade is watched directly, as it tells in which frame the switch and
    // the finish were asked, before the engine has acted on them.
    core::Transition* coreTransition = fade->GetCoreTransition();
    const int updatesBefore = a->updates;
    Engine::ChangeSceneWithTransition(b, fade, true);

    // Frames last 1/64 s; the fade's first update is in the frame of the commit (elapsed 0). The
    // switch is asked in the frame whose elapsed time first reaches 0.5 s, the finish in the first
    // whose elapsed time exceeds 1.0 s.
    EXPECT_EQ(FramesUntil([&] { return coreTransition->GetIsSceneChanged(); }), 33);
    // Asking for the switch is not yet the switch: A was updated in all 33 frames, counting the
    // one with elapsed time 0 (32 / 64 = 0.5 s is the 33rd), and is still current.
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(a->updates - updatesBefore, 33);
    EXPECT_EQ(Engine::GetCurrentScene(), a);
    // Counted anew from the switch: elapsed time is exactly 1.0 s in the 65th frame, which does
    // not exceed it, so the finish falls in the 66th, 33 frames after the 33rd.
    EXPECT_EQ(FramesUntil([&] { return coreTransition->IsFinished(); }), 33);
    EXPECT_EQ(Engine::GetCurrentScene(), b);
    Timeline::Take();

    // The engine acts on the finish one frame later. Only then does A leave and get released,
    // though B has been current since the middle of the fade.
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.OnLeave", "B.OnChangeFinished", "B.Update", "A.OnRelease"}));
}

// The halves differ in length, 0.5 s out and 1.0 s in, so mixing them up would show in the alphas.
// Fractions are cut off: frame 16 is halfway out, 255 * 0.5 = 127.5, giving 127; frame 33 is 1/64
// s into the second half, 255 / 64 = 3.98, giving 3.
TEST_F(SceneChangeTest, FadeDrawsBothScenesWithTheirAlphas)
{
    MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    Engine::ChangeSceneWithTransition(b, MakeTransitionFade(0.5f, 1.0f), true);
    struct Expected {
        int frame;  // counted from the commit's frame, 0
        bool hasPrevious;
        bool hasNext;
        uint8_t previousAlpha;
        uint8_t nextAlpha;
    };
    // Elapsed time before frame k is k / 64 s.
    const Expected table[] = {
        {0, true, false, 255, 0},   {16, true, false, 127, 0}, {31, true, false, 7, 0},
        {32, true, false, 0, 0},    {33, true, true, 0, 3},    {64, true, true, 0, 127},
        {96, true, true, 0, 255},   {97, true, true, 0, 255},
    };
    int frame = 0;
    for (const auto& expected : table) {
        // The counter carries over between rows, so each row runs only the frames still lacking:
        // one for the first row, sixteen more for the second. Afterwards the recorder holds the
        // picture of the row's own frame.
        for (; frame <= expected.frame; ++frame) {
            Frame();
        }
        const auto& transitions = Engine::GetCore()->GetRecorder()->GetTransitions();
        ASSERT_EQ(transitions.size(), 1u) << "frame " << expected.frame;
        EXPECT_EQ(transitions[0].hasPrevious, expected.hasPrevious) << "frame " << expected.frame;
        EXPECT_EQ(transitions[0].hasNext, expected.hasNext) << "frame " << expected.frame;
        EXPECT_EQ(transitions[0].previousAlpha, expected.previousAlpha) << "frame " << expected.frame;
        EXPECT_EQ(transitions[0].nextAlpha, expected.nextAlpha) << "frame " << expected.frame;
    }
    // Frame 97 was the first past 1.5 s and still drew the fade at full alpha. The one after it
    // draws the scene without a transition.
    Frame();
    EXPECT_TRUE(Engine::GetCore()->GetRecorder()->GetTransitions().empty());
}

// Five frames are well inside the first half of 32, so B is set up but not yet current. The new
// change replaces the fade: A hears OnChangeStarted again and hands over to C directly. B is
// neither activated, updated nor disposed.
TEST_F(SceneChangeTest, ChangeDuringFadeOutAbandonsTheFadeTarget)
{
    const auto a = MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    auto c = std::make_shared<RecordingScene>("C");
    Engine::ChangeSceneWithTransition(b, MakeTransitionFade(0.5f, 0.5f), true);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    Timeline::Take();
    Engine::ChangeScene(c, true);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.Update", "A.OnChangeStarted", "C.SetUp"}));
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.OnDeactivated", "A.OnLeave", "C.OnActivated", "C.OnChangeFinished",
                                         "C.Update", "A.OnRelease"}));
    EXPECT_TRUE(b->GetIsAlive());
    EXPECT_EQ(b->updates, 0);
}

// Once B is current, A lives on only to be drawn by the fade. A new change ends the fade early, so
// A is released without the OnLeave that a finished fade gives it, and B leaves without having
// heard OnChangeFinished.
TEST_F(SceneChangeTest, ChangeDuringFadeInDisposesThePreviousSceneWithoutOnLeave)
{
    MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    auto c = std::make_shared<RecordingScene>("C");
    const auto fade = MakeTransitionFade(0.5f, 0.5f);
    Engine::ChangeSceneWithTransition(b, fade, true);
    FramesUntil([&] { return Engine::GetCurrentScene() == b; });
    Timeline::Take();
    Engine::ChangeScene(c, true);
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"B.Update", "B.OnChangeStarted", "C.SetUp", "A.OnRelease"}));
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"B.OnDeactivated", "B.OnLeave", "C.OnActivated", "C.OnChangeFinished",
                                         "C.Update", "B.OnRelease"}));
}

// What a frame asked for, as the menus read it before taking input and as a check of the whole game
// reads it after the frame: the changes of what is on screen asked so far (layers added and
// disposed, scene changes), the scene changes asked in the frame, and whether the current scene is
// on its way out.
TEST_F(SceneChangeTest, AFrameTellsWhatItAskedAndWhetherItsSceneIsLeaving)
{
    const auto a = MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    EXPECT_FALSE(Engine::IsLeavingCurrentScene());
    EXPECT_EQ(Engine::SceneChangesAskedLastFrame(), 0);

    // The count only grows, so the checks compare against its value here.
    const uint64_t changes = Engine::GetScreenChangeCount();
    const auto layer = MakeLayer2D();
    a->AddLayer(layer);
    EXPECT_EQ(Engine::GetScreenChangeCount(), changes + 1);
    Frame();
    layer->Dispose();
    EXPECT_EQ(Engine::GetScreenChangeCount(), changes + 2);
    MakeLayer2D()->Dispose();  // a layer of no scene changes nothing on screen
    EXPECT_EQ(Engine::GetScreenChangeCount(), changes + 2);
    Frame();

    const uint64_t frame = Engine::GetFrameNumber();
    // The request counts as leaving at once, before any frame has run. In the next frame the count
    // of requests moves from this frame to the last one.
    Engine::ChangeSceneWithTransition(b, MakeTransitionFade(0.5f, 0.5f), true);
    EXPECT_EQ(Engine::GetScreenChangeCount(), changes + 3);
    EXPECT_EQ(Engine::SceneChangesAskedThisFrame(), 1);
    EXPECT_TRUE(Engine::IsLeavingCurrentScene());
    Frame();
    EXPECT_EQ(Engine::GetFrameNumber(), frame + 1);
    EXPECT_EQ(Engine::SceneChangesAskedLastFrame(), 1);
    EXPECT_EQ(Engine::SceneChangesAskedThisFrame(), 0);
    EXPECT_TRUE(Engine::IsLeavingCurrentScene());  // fading out
    FramesUntil([&] { return Engine::GetCurrentScene() == b; });
    EXPECT_FALSE(Engine::IsLeavingCurrentScene());  // fading in
    EXPECT_EQ(Engine::SceneChangesAskedLastFrame(), 0);
}

// The scene is both the old and the new one, so it goes through both sides' callbacks, with a
// second SetUp. It must not be released as the old scene, since it would then be current and dead.
TEST_F(SceneChangeTest, ChangingToTheCurrentSceneKeepsIt)
{
    const auto a = MakeCurrentScene("A");
    Engine::ChangeScene(a, true);
    Frame();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.Update", "A.OnChangeStarted", "A.SetUp", "A.OnDeactivated", "A.OnLeave",
                                         "A.OnActivated", "A.OnChangeFinished", "A.Update"}));
    EXPECT_TRUE(a->GetIsAlive());
    EXPECT_EQ(Engine::GetCurrentScene(), a);

    // The same holds on the path with a transition, which disposes of the old scene at another
    // point. Zero lengths let it finish within the three frames.
    Engine::ChangeSceneWithTransition(a, MakeTransitionFade(0.0f, 0.0f), true);
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(a->GetIsAlive());
    EXPECT_EQ(Engine::GetCurrentScene(), a);
}

TEST_F(SceneChangeTest, CurrentSceneDisposedByTheGameLeavesNoScene)
{
    const auto a = MakeCurrentScene("A");
    a->Dispose();
    Frame();
    EXPECT_EQ(Timeline::Take(), (Entries{"A.Update", "A.OnRelease"}));
    // Having no scene does not end the program: events are still processed and frames still run.
    EXPECT_TRUE(Engine::ProcessEvents());
    Engine::UpdateFrame();
    EXPECT_TRUE(Engine::ProcessEvents());
    Engine::UpdateFrame();
    EXPECT_EQ(Engine::GetCurrentScene(), nullptr);
    // Once disposed it is not updated again.
    EXPECT_TRUE(Timeline::Take().empty());
}

// Neither half has any length, so nothing may divide by it or wait for it. Three frames are enough
// for the change to be done and the transition to be gone from the picture.
TEST_F(SceneChangeTest, ZeroLengthFadeChangesAtOnce)
{
    MakeCurrentScene("A");
    auto b = std::make_shared<RecordingScene>("B");
    Engine::ChangeSceneWithTransition(b, MakeTransitionFade(0.0f, 0.0f), true);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Engine::GetCurrentScene(), b);
    const auto& transitions = Engine::GetCore()->GetRecorder()->GetTransitions();
    EXPECT_TRUE(transitions.empty());
}

}  // namespace
}  // namespace eng::test
