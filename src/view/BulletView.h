#pragma once

#include <cstdint>
#include <string_view>

#include "model/client/ClientBaseBullet.h"
#include "view/Bullet.h"
#include "view/EffectCue.h"
#include "view/ViewTable.h"

namespace Kw::Game {

// A shot view that is its look alone: each bullet kind whose behaviour is the base's names one of
// these over its own look.
template <const BulletData& Look>
class BulletView : public Bullet {
public:
    explicit BulletView(KwM::Game::ClientBaseBullet& model) : Bullet(model, Look) {}
};

// One more sound a shot plays when it has flown a number of frames.
struct LateSound {
    int32_t frame;
    std::u16string_view sound;
};

// A shot view that plays its late sound once, in the update in which it has counted `Late.frame`
// frames; a shot removed before then never plays it. The count only runs while the model is in
// its world, and so does the test: a model that left its world on that very frame would otherwise
// hold the count there and repeat the sound every frame.
template <const BulletData& Look, const LateSound& Late>
class LateSoundBulletView : public Bullet {
public:
    explicit LateSoundBulletView(KwM::Game::ClientBaseBullet& model) : Bullet(model, Look) {}

protected:
    void OnUpdate() override
    {
        if (GetFramesSinceAdded() == Late.frame && GetModel().GetWorld() != nullptr) {
            PlayViewSound(Late.sound);
        }
        Bullet::OnUpdate();
    }
};

// A shot drawn by an effect that flies with it, with a hit cue and a launch sound.
constexpr BulletData FlyingShot(std::u16string_view flight, float scale, EffectCue hit, std::u16string_view launchSound)
{
    return {.flightEffect = flight, .flightScale = scale, .hit = hit, .launch = {.sound = launchSound}};
}

// The same, turned to its flight (for a shot with a sprite).
constexpr BulletData Directional(BulletData data)
{
    data.directional = true;
    return data;
}

// A shot's sprite: one cell of the texture, in eight facing rows.
constexpr BulletData WithSprite(BulletData data, std::u16string_view texture, float cellSize)
{
    data.texture = texture;
    data.width = cellSize;
    data.height = cellSize;
    data.directional = true;
    return data;
}

// The shot views by bullet kind.
using BulletViewTable = ViewTable<Bullet, KwM::Game::ClientBaseBullet&>;

template <class View>
constexpr BulletViewTable::Row BulletViewRow(uint8_t kind)
{
    return BulletViewTable::Of<View>(kind);
}

}  // namespace Kw::Game
