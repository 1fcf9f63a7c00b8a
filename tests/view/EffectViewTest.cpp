/*
 * Exercises the life of an effect view on a layer, from being added to leaving by itself. An
 * effect joins its layer at one frame's commit, plays its sound there and starts its particles at
 * the next update. It leaves when played out, after a requested stop once its particles have
 * faded, or at once when its file is missing. The last test swaps the plain field for a layer that
 * is an EffectHost, and follows which effects that host still holds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StderrCapture.h"
#include "ViewTestSupport.h"
#include "view/EffectHost.h"
#include "view/FieldProjection.h"

namespace Kw::Game::Test {
namespace {

// Frames until the effect has left its layer; false when it is still there after `limit`.
bool FramesUntilGone(const Effect& effect, int limit)
{
    // The layer is looked at before each frame, so an effect already gone costs no frames, and the
    // last frame run is still judged by the return below.
    for (int i = 0; i < limit && effect.GetLayer(); ++i) {
        eng::Engine::ProcessEvents();
        eng::Engine::UpdateFrame();
    }
    return !effect.GetLayer();
}

class EffectViewTest : public EngineFixture {
protected:
    std::shared_ptr<Effect> AddEffect(std::u16string_view path, std::u16string_view sound = {}, bool ground = false)
    {
        // The frame run here commits the effect to the field, so callers get one that is set up
        // but not yet updated.
        auto effect = std::make_shared<Effect>(path, sound, ground);
        field->AddObject(effect);
        Frame();
        return effect;
    }
};

TEST_F(EffectViewTest, OneShotStartsAtItsFirstUpdateAndRemovesItselfWhenPlayedOut)
{
    const auto effect = AddEffect(u"Effect/UNIT_CREATED.efk", u"SoundEffect/GameBasic/PowerUp_Get.wav");
    // Set-up and start are a frame apart: the sound has already played while the particles have
    // not begun.
    EXPECT_FALSE(effect->IsStarted());
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/PowerUp_Get.wav"});
    Frame();
    EXPECT_TRUE(effect->IsStarted());
    EXPECT_TRUE(effect->GetIsPlaying());
    Frame();
    EXPECT_TRUE(std::any_of(Draws().begin(), Draws().end(), [](const auto& draw) {
        return draw.kind == eng::core::DrawRecord::Kind::Particle && draw.priority == kOverlayPriority;
    }));
    EXPECT_TRUE(FramesUntilGone(*effect, 120));
}

TEST_F(EffectViewTest, MissingEffectFileDisposesItselfOnItsFirstUpdate)
{
    // Capturing begins before the effect is made, so the engine's message is caught whichever step
    // writes it.
    StderrCapture warnings;
    const auto effect = AddEffect(u"Effect/NO_SUCH_EFFECT.efk");
    EXPECT_EQ(effect->GetLayer(), field);
    Frame();
    EXPECT_EQ(effect->GetLayer(), nullptr);
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

TEST_F(EffectViewTest, GroundEffectsStayUnderTheUnitsOthersUntilPlacedOnTheField)
{
    const auto ground = AddEffect(u"Effect/UNIT_ICE.efk", u"", true);
    const auto standing = AddEffect(u"Effect/UNIT_ICE.efk");
    EXPECT_EQ(ground->GetDrawingPriority(), kGroundEffectPriority);
    EXPECT_EQ(standing->GetDrawingPriority(), kOverlayPriority);
    SetFieldPosition(*ground, 64.0f, 0.0f, 32.0f);
    SetFieldPosition(*standing, 64.0f, 0.0f, 32.0f);
    EXPECT_EQ(ground->GetDrawingPriority(), kGroundEffectPriority);
    // 4192 is 4096 + 96: once placed, a standing effect is sorted by its place on the field
    // instead of lying over everything.
    EXPECT_EQ(standing->GetDrawingPriority(), 4192);
}

TEST_F(EffectViewTest, LoopingEffectPlaysUntilStoppedAndLetsItsParticlesFade)
{
    const auto effect = AddEffect(u"Effect/UNIT_ICE.efk");
    // 300 frames is well past the 120 within which the one-shot must end, so still being there
    // means it loops.
    Frame(300);
    EXPECT_EQ(effect->GetLayer(), field);
    effect->stopRequested = true;
    Frame();
    EXPECT_EQ(effect->GetLayer(), field);
    EXPECT_TRUE(FramesUntilGone(*effect, 120));
}

// A layer that keeps its effects, as the battle field does.
class KeepingLayer : public eng::Layer2D, public EffectHost {
public:
    void AddEffect(const std::shared_ptr<Effect>& effect) override { kept.push_back(effect); }
    void RemoveEffect(const Effect& effect) override
    {
        // The host is handed a reference, not the shared pointer it stored, so the entry is found
        // by address.
        std::erase_if(kept, [&](const auto& held) { return held.get() == &effect; });
    }
    std::vector<std::shared_ptr<Effect>> kept;
};

// The host holds the live effects only: those that played out, were stopped or were taken out leave.
TEST_F(EffectViewTest, EffectsStayWithTheirHostLayerOnlyWhileTheyLive)
{
    const auto host = std::make_shared<KeepingLayer>();
    eng::Engine::GetCurrentScene()->AddLayer(host);
    Frame();
    const auto oneShot = std::make_shared<Effect>(u"Effect/UNIT_CREATED.efk");
    const auto looping = std::make_shared<Effect>(u"Effect/UNIT_ICE.efk");
    const auto taken = std::make_shared<Effect>(u"Effect/UNIT_ICE.efk");
    for (const auto& effect : {oneShot, looping, taken}) {
        host->AddObject(effect);
    }
    Frame();
    EXPECT_EQ(host->kept.size(), 3u);

    looping->stopRequested = true;
    host->RemoveObject(taken);
    Frame();
    // The stopped effect still counts while its particles fade; only the one taken out has left, 3
    // - 1 = 2.
    EXPECT_EQ(host->kept.size(), 2u);
    EXPECT_TRUE(FramesUntilGone(*oneShot, 120));
    // It may have gone during the wait for the one-shot, which passes too.
    EXPECT_TRUE(FramesUntilGone(*looping, 120));
    EXPECT_TRUE(host->kept.empty());
}

}  // namespace
}  // namespace Kw::Game::Test
