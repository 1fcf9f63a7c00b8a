/*
 * Runs a boss's entrance from a single frame counter. The update steers the battle's camera by
 * that counter and disposes the object at the last frame, while the drawing derives the banner's
 * size, the scroll of the band and the fade of the flash from the same number. Pictures are loaded
 * at set-up, and a missing one only drops its part, except the base, without which nothing is
 * drawn. Battle and boss view are held weakly and locked at each use. The release reports the end
 * to the world, whichever way the object goes.
 */
#include "battle/BossCutin.h"

#include "battle/Battle.h"
#include "battle/GameCamera.h"
#include "engine/Engine.h"
#include "engine/core/Graphics.h"
#include "model/client/Enemy.h"
#include "model/client/World.h"
#include "model/common/KindTable.h"

namespace Kw::Game {

namespace {

// Before this frame the camera swings to the boss; from the second it swings back.
constexpr int32_t kSwingToFrames = 60;
// The banner starts to sink at this frame too; RiseFactor also has the 120 as a literal, so the
// two must change together.
constexpr int32_t kSwingBackFrame = 120;
constexpr int32_t kFlashFrames = 30;
constexpr eng::Vector2DF kBossOffset = {-240.0f, 0.0f};

struct Portrait {
    uint8_t kind;
    const char16_t* name;
};
constexpr Portrait kPortraits[] = {
    {21, u"Tressily"}, {24, u"Fenlo"},    {25, u"Braskor"},   {26, u"Tamsel"},   {27, u"Ashvel"},
    {28, u"Turnell"},  {29, u"Dunwick"},  {31, u"Quillet"},   {32, u"Velloran"}, {33, u"Quenby"},
    {34, u"Oriwen"},   {35, u"Pemmel"},   {36, u"Dorvelle"},  {37, u"Selvane"},  {39, u"Vostrine"},
    {40, u"Tavel"},    {41, u"Kestrin"},  {42, u"Halvessa"},  {43, u"Zelphine"}, {44, u"Brontaric"},
};
// Adding or removing a boss with a cut-in in the kind table therefore requires the same change
// here, or the build stops.
static_assert(KwM::Game::RowsAreTheCutinBosses(kPortraits),
              "a portrait for every boss with a cut-in, and for no other kind");

// The texture must not be null; callers test it first.
float Size(const std::shared_ptr<eng::Texture2D>& texture, bool height)
{
    const auto size = texture->GetSize();
    return static_cast<float>(height ? size.Y : size.X);
}

}  // namespace

// shared_from_this needs the battle to be owned by a shared_ptr already, so this cannot run from
// the battle's own constructor. The view is looked up once, here; a view made later is not found.
BossCutin::BossCutin(Battle& battle, const KwM::Game::Enemy& boss)
    : battle_(std::static_pointer_cast<Battle>(battle.shared_from_this())),
      bossId_(boss.objectId),
      bossKind_(boss.GetEnemyKind()),
      bossView_(battle.FindView(boss))
{
}

std::u16string BossCutin::PortraitOf(uint8_t enemyKind)
{
    const char16_t* name = u"Tavel";
    for (const Portrait& portrait : kPortraits) {
        if (portrait.kind == enemyKind) {
            name = portrait.name;
        }
    }
    return u"UI/Battle/BossCutin/BossCutin_" + std::u16string(name) + u".png";
}

std::u16string BossCutin::BandShaderSource()
{
    return u"in vec2 v_texCoord;\n"
           u"in vec4 v_color;\n"
           u"out vec4 fragColor;\n"
           u"uniform sampler2D g_terrain;\n"
           u"void main()\n"
           u"{\n"
           u"    fragColor = texture(g_terrain, v_texCoord);\n"
           u"}\n";
}

// The rise slows towards its end: frame 15 gives 1 - 0.5 * 0.5 = 0.75. The sinking is fast at
// first and then slows: frame 125 gives 0.5 * 0.5 = 0.25.
float BossCutin::RiseFactor(int32_t frame)
{
    const float t = static_cast<float>(frame);
    if (frame < 30) {
        const float rest = 1.0f - t / 30.0f;
        return 1.0f - rest * rest;
    }
    if (frame < kSwingBackFrame) {
        return 1.0f;
    }
    if (frame < kSwingBackFrame + 10) {
        const float left = 1.0f - (t - 120.0f) / 10.0f;
        return left * left;
    }
    return 0.0f;
}

void BossCutin::SetUp()
{
    base_ = eng::LoadTexture2D(kBasePicture);
    scroll_ = eng::LoadTexture2D(kScrollPicture);
    flash_ = eng::LoadTexture2D(kFlashPicture);
    portrait_ = eng::LoadTexture2D(PortraitOf(bossKind_));
    // The shader is given for the device the engine reports; this engine draws through OpenGL only.
    const auto* graphics = eng::Engine::GetGraphics();
    // On any other device material_ stays null, and the band is skipped while the base, portrait
    // and flash still draw.
    if (graphics != nullptr && graphics->GetGraphicsDeviceType() == eng::core::GraphicsDeviceType::OpenGL) {
        material_ = eng::CreateMaterial2D(eng::CreateShader2D(BandShaderSource()));
    }
    if (material_ && scroll_) {
        material_->SetTexture2D(kSamplerName, scroll_.get());
        material_->SetTextureFilterType(kSamplerName, eng::core::TextureFilterType::Linear);
        // The scroll moves the texture coordinates far outside 0 to 1, so the pattern has to
        // repeat.
        material_->SetTextureWrapType(kSamplerName, eng::core::TextureWrapType::Repeat);
    }
}

void BossCutin::OnUpdate()
{
    const auto battle = battle_.lock();
    // Once the last frame has been handled the counter stands at 181, so a further update cannot
    // dispose a second time.
    if (frame_ > kLastFrame || !battle) {
        return;
    }
    const auto& camera = battle->GetCamera();
    if (camera && frame_ < kSwingToFrames) {
        // A boss without a view (never made, or gone since) leaves the camera where it is.
        if (const auto view = bossView_.lock(); view && view->HasLayer()) {
            // Repeated on every frame before 60; from 60 to 119 no call is made and the camera
            // keeps its last target.
            camera->Follow(view, kBossOffset);
        }
    } else if (camera && frame_ >= kSwingBackFrame && frame_ < kLastFrame) {
        // Dropping the target ends the hold on the boss; this is repeated on frames 120 to 179.
        camera->Follow(nullptr, {0.0f, 0.0f});
    }
    if (frame_ == kLastFrame) {
        Dispose();
    }
    ++frame_;
}

void BossCutin::DrawExtra()
{
    const float rise = RiseFactor(frame_);
    if (rise <= 0.0f || !base_) {
        return;
    }
    const float bw = Size(base_, false);
    const float bh = Size(base_, true);
    // The lower edge stays at 540 and the left edge at 0, so the scaling makes the banner grow out
    // of the bottom-left corner.
    DrawRectangleImmediate({0.0f, 540.0f - bh * rise, bw * rise, bh * rise}, eng::Color{}, {0, 0, 1, 1}, base_,
                           eng::core::AlphaBlend::Blend, 2);
    DrawBand(rise);
    if (frame_ < kFlashFrames) {
        DrawFlash();
    }
}

// The slanted band over the lower left of the banner: the scrolling pattern, then the portrait on
// the same corners.
void BossCutin::DrawBand(float rise)
{
    const float bh = Size(base_, true);
    // The corners run top left, top right, bottom right, bottom left. The offsets 101 and 19 are
    // measured down from the top of the base picture and scale with it, which keeps the band in
    // place on the banner.
    const eng::Vector2DF corners[4] = {{0.0f, 540.0f - (bh - 101.0f) * rise},
                                       {618.0f * rise, 540.0f - (bh - 19.0f) * rise},
                                       {218.0f * rise, 540.0f},
                                       {0.0f, 540.0f}};
    const eng::Color colors[4] = {};  // white, as every colour starts
    if (material_ && scroll_) {
        const float sw = Size(scroll_, false);
        const float sh = Size(scroll_, true);
        // The pattern moves by one full texture width every 20 frames.
        const float shift = static_cast<float>(frame_) / 20.0f;
        // Adding x / sw to v as well as to u shears the pattern, so that it runs diagonally. These
        // coordinates leave out rise, so the pattern shrinks with the band instead of being
        // cropped.
        const eng::Vector2DF uvs[4] = {{-shift, 1.0f - (bh - 101.0f) / sh},
                                       {618.0f / sw - shift, 1.0f - (bh - 19.0f) / sh + 618.0f / sw},
                                       {218.0f / sw - shift, 1.0f + 218.0f / sw},
                                       {-shift, 1.0f}};
        DrawSpriteWithMaterialImmediate(corners, colors, uvs, material_, eng::core::AlphaBlend::Blend, 2);
    }
    if (portrait_) {
        const float pw = Size(portrait_, false);
        const float ph = Size(portrait_, true);
        // At full size one texel covers one pixel, with the picture's lower edge at 540; the
        // band's corners cut the portrait to shape.
        const eng::Vector2DF uvs[4] = {
            {0.0f, 1.0f - (bh - 101.0f) / ph}, {618.0f / pw, 1.0f - (bh - 19.0f) / ph}, {218.0f / pw, 1.0f}, {0.0f, 1.0f}};
        DrawSpriteImmediate(corners, colors, uvs, portrait_, eng::core::AlphaBlend::Blend, 2);
    }
}

void BossCutin::DrawFlash()
{
    if (!flash_) {
        return;
    }
    // The flash grows while it fades: at frame 15 fade is 0.5, the scale 7.5 and the alpha 127.
    // The caller's limit of 30 frames keeps fade above 0, so the alpha cast stays in range.
    const float fade = 1.0f - static_cast<float>(frame_) / 30.0f;
    const float scale = (1.0f - fade * fade) * 10.0f;
    const float fw = Size(flash_, false);
    const float fh = Size(flash_, true);
    DrawRectangleImmediate({0.0f, 540.0f - fh * scale, fw * scale, fh * scale},
                           eng::MakeColor(255, 255, 255, static_cast<uint8_t>(fade * 255.0f)), {0, 0, 1, 1}, flash_,
                           eng::core::AlphaBlend::Add, 3);
}

void BossCutin::OnRelease()
{
    const auto battle = battle_.lock();
    // With the battle or its world gone there is nobody to tell, and the command is skipped.
    if (KwM::Game::World* world = battle ? battle->GetFieldWorld() : nullptr) {
        world->SendFinishBossCutin(bossId_);
    }
}

}  // namespace Kw::Game
