#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "view/EffectCue.h"
#include "view/ModelView.h"

namespace KwM::Game {
class ClientBaseBullet;
}

namespace eng {
class Layer2D;
}

namespace Kw::Game {

class Effect;

// Everything that makes a shot look like itself: a sprite (one cell, or eight facing rows when
// directional) and/or an effect that flies with it, and the cues at launch, at every hit and at
// removal. Each bullet look is one of these; empty paths switch their part off.
struct BulletData {
    std::u16string_view texture{};
    float width = 0.0f;  // one cell of the texture
    float height = 0.0f;
    bool directional = false;
    std::u16string_view flightEffect{};
    float flightScale = 1.0f;  // times the model bullet's size factor
    EffectCue hit{};
    EffectCue launch{};
    EffectCue removal{};
};

// The view of a model bullet, drawn over the units (priority 6144). A model that has left its world
// freezes the view.
class Bullet : public ModelView<Bullet, KwM::Game::ClientBaseBullet> {
public:
    Bullet(KwM::Game::ClientBaseBullet& model, const BulletData& data);
    ~Bullet() override;

    const BulletData& GetData() const { return data_; }
    const std::shared_ptr<Effect>& GetFlightEffect() const { return flight_; }
    int32_t GetFramesSinceAdded() const { return framesSinceAdded_; }

    // The model hit something: the hit cue at the bullet; nothing for a view never added.
    void OnHit();

protected:
    // Added to a layer: places the sprite, loads the texture, launches the flight effect and plays
    // the launch cue (LoadResources).
    void OnSetUp() override;
    // The removal cue at the last place, and the flight effect's particles left to fade.
    void OnTakenOff() override;
    // Disposed with its layer: the flight effect goes too, and no removal is shown.
    void OnDisposed() override;
    // Follows the model, once per frame (SyncFromModel).
    void OnUpdate() override;

private:
    void PlaceOnField();
    void SelectCell();

    BulletData data_;
    int32_t framesSinceAdded_ = 0;
    std::shared_ptr<Effect> flight_;
    std::weak_ptr<eng::Layer2D> layer_;
};

}  // namespace Kw::Game
