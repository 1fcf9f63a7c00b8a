#include "view/Effect.h"

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "view/EffectCue.h"
#include "view/EffectHost.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

namespace {

// The field is seen tilted by 30 degrees; effects made upright are turned to face the viewer.
constexpr float kTilt = 30.0f;
constexpr float kTurnOffset = -45.0f + 180.0f;

EffectHost* HostOf(const std::shared_ptr<eng::Layer2D>& layer)
{
    return dynamic_cast<EffectHost*>(layer.get());
}

}  // namespace

Effect::Effect(std::u16string_view path, std::u16string_view sound, bool ground)
    : ground(ground), path_(path), sound_(sound)
{
}

void Effect::SetUp()
{
    auto loaded = path_.empty() ? nullptr : eng::LoadEffect(path_);
    SetEffectRotationX(kTilt);
    Turn();
    SetEffect(std::move(loaded));
    const auto layer = GetLayer();
    if (EffectHost* host = HostOf(layer)) {
        host->AddEffect(SharedAs<Effect>());
        host_ = layer;
    }
    SetDrawingPriority(ground ? kGroundEffectPriority : kOverlayPriority);
    PlayViewSound(sound_);
}

// A missing effect file never plays, so such a view goes at its first update.
void Effect::OnUpdate()
{
    if (!started_) {
        Play();
        started_ = true;
    }
    Turn();
    if (stopRequested) {
        StopRoot();
    }
    if (!GetIsPlaying()) {
        Dispose();
    }
}

void Effect::OnRemoved()
{
    LeaveHost();
}

void Effect::OnRelease()
{
    LeaveHost();
}

void Effect::Turn()
{
    SetEffectRotationY(facingAngle + kTurnOffset);
}

void Effect::LeaveHost()
{
    if (EffectHost* host = HostOf(host_.lock())) {
        host->RemoveEffect(*this);
    }
    host_.reset();
}

std::shared_ptr<Effect> MakeEffectView(std::u16string_view path)
{
    return std::make_shared<Effect>(path);
}

}  // namespace Kw::Game
