/*
 * Shows a bullet model as a sprite, a flight effect or both, depending on its data, and plays cues
 * at launch, hit and removal. Set-up places the view and adds the effect to the same layer;
 * updates then carry the model's position to the sprite and on to the effect. The layer is held
 * weakly, so later cues are skipped once it is gone.
 */
#include "view/Bullet.h"

#include <string>

#include "engine/Layer2D.h"
#include "engine/Resources.h"
#include "model/client/ClientBaseBullet.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"

namespace Kw::Game {

namespace {

using BulletModel = KwM::Game::ClientBaseBullet;

constexpr int32_t kDirectionalRows = 8;

}  // namespace

Bullet::Bullet(BulletModel& model, const BulletData& data)
    : ModelView(model,
                [](Ears& ears, BulletModel& heard) {
                    ears.Listen(heard.onHit, [](Bullet& view, BulletModel&) { view.OnHit(); });
                }),
      data_(data)
{
    SetDrawingPriority(kOverlayPriority);
}

Bullet::~Bullet() = default;

void Bullet::OnSetUp()
{
    const auto layer = GetLayer();
    if (!layer) {
        return;
    }
    layer_ = layer;
    // Must come before the position is read below, since the flight effect and the launch cue both
    // start there.
    PlaceOnField();
    if (!data_.texture.empty()) {
        SetTexture(eng::LoadTexture2D(std::u16string(data_.texture)));
        // Half the cell size puts the middle of the sprite on the projected point: a 32 x 32 cell
        // is centred at (16, 16).
        SetCenterPosition(data_.width * 0.5f, data_.height * 0.5f);
    }
    const auto position = GetPosition();
    if (!data_.flightEffect.empty()) {
        flight_ = MakeEffectView(data_.flightEffect);
        flight_->SetPosition(position.X, position.Y);
        const float scale = data_.flightScale * GetModel().sizeFactor;
        flight_->SetScale(scale, scale);
        flight_->SetSyncEffects(true);
        flight_->facingAngle = EffectFacingDegrees(DirectionAngle(GetModel().directionX, GetModel().directionZ));
        layer->AddObject(flight_);
    }
    PlayCue(data_.launch, position, layer.get());
    SelectCell();
}

void Bullet::OnHit()
{
    if (const auto layer = layer_.lock()) {
        PlayCue(data_.hit, GetPosition(), layer.get());
    }
}

void Bullet::OnTakenOff()
{
    if (const auto layer = layer_.lock()) {
        PlayCue(data_.removal, GetPosition(), layer.get());
    }
    if (flight_) {
        flight_->stopRequested = true;
    }
}

void Bullet::OnDisposed()
{
    // The effect is an object of its own in the layer and has to be told to stop here too;
    // repeating the request after a removal only sets the same flag.
    if (flight_) {
        flight_->stopRequested = true;
    }
}

void Bullet::OnUpdate()
{
    // Once the model has left its world, the sprite, its cell and the effect stay as they last
    // were, and the frame count stands still.
    if (GetModel().GetWorld() == nullptr) {
        return;
    }
    PlaceOnField();
    SelectCell();
    ++framesSinceAdded_;
    if (flight_) {
        const auto position = GetPosition();
        flight_->SetPosition(position.X, position.Y);
    }
}

// A model that left its world before its view was added (in the step that made it) is placed
// where it was last, so that its launch, flight and removal show there.
void Bullet::PlaceOnField()
{
    const BulletModel& model = GetModel();
    const auto point = ProjectLifted(model.x, model.y, model.z);
    SetPosition(point.X, point.Y);
}

// A sprite without a texture cell would be drawn as a plain rectangle, so it is hidden instead.
void Bullet::SelectCell()
{
    const bool shown = GetTexture() && data_.width > 0.0f && data_.height > 0.0f;
    SetIsDrawn(shown);
    if (!shown) {
        return;
    }
    const BulletModel& model = GetModel();
    // Each facing has its own row in the texture, one cell height apart: row 3 with a height of 32
    // starts at 96. A bullet that is not directional uses row 0.
    const int32_t row =
        data_.directional ? FacingRow(DirectionAngle(model.directionX, model.directionZ), kDirectionalRows) : 0;
    SetSrc(0.0f, static_cast<float>(row) * data_.height, data_.width, data_.height);
}

}  // namespace Kw::Game
