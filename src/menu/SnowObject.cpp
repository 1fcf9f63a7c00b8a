/*
 * Draws the title's falling snow: MakeSnowObject gives a flake its speed, and OnUpdate moves and
 * turns it each frame until it drops past the bottom limit.
 */
#include "menu/SnowObject.h"

#include "engine/Resources.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kSnowTexture = u"Effect/Texture/Snow01.png";
constexpr int32_t kRandomMax = 32767;
constexpr int32_t kSnowPriority = -2;
constexpr float kTurnDegrees = 6;
constexpr float kBottom = 800;

}  // namespace

float SnowRandom::NextFraction()
{
    return static_cast<float>(engine_() % (kRandomMax + 1)) / kRandomMax;
}

void SnowObject::SetUp()
{
    const auto texture = eng::LoadTexture2D(kSnowTexture);
    SetScale(0.5f, 0.5f);
    SetTexture(texture);
    if (texture) {
        SetCenterPosition(texture->GetSize().X / 2.0f, texture->GetSize().Y / 2.0f);
    }
    SetDrawingPriority(kSnowPriority);
}

void SnowObject::OnUpdate()
{
    SetAngle(GetAngle() + kTurnDegrees);
    const auto position = GetPosition();
    SetPosition(position.X + velocityX_, position.Y + velocityY_);
    // Tests the position just set; a flake exactly at 800 lives one more frame.
    if (position.Y + velocityY_ > kBottom) {
        Dispose();
    }
}

std::shared_ptr<SnowObject> MakeSnowObject(SnowRandom& random)
{
    // Two statements fix the order of the draws. As constructor arguments they could be evaluated
    // in either order, and one seed could then give different flakes.
    const float velocityX = random.NextFraction() - 0.5f;
    const float velocityY = random.NextFraction() * 2 + 2;
    return std::make_shared<SnowObject>(velocityX, velocityY);
}

}  // namespace Kw::Scenes
