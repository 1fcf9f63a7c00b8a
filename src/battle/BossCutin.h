#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/TextureObject2D.h"

namespace KwM::Game {
class Enemy;
}

namespace Kw::Game {

class Battle;

// The entrance of a boss: for three seconds the camera swings to the boss and back while a banner
// rises from the bottom-left corner with a scrolling band and the boss's portrait, opened by a
// flash. When it goes (after 180 frames, or when the next boss's cut-in takes its place) it tells
// the server that this boss's cut-in is over. It keeps only the boss's id and kind and a weak link
// to the boss's view, so a boss removed meanwhile is no matter. It stands in a layer of its own over
// the battle (BossCutinLayer).
class BossCutin : public eng::TextureObject2D {
public:
    static constexpr int32_t kLastFrame = 180;
    static constexpr const char16_t* kBasePicture = u"UI/Battle/BossCutin/BossCutin_Base.png";
    static constexpr const char16_t* kScrollPicture = u"UI/Battle/BossCutin/BossCutin_Scroll.png";
    static constexpr const char16_t* kFlashPicture = u"UI/Battle/BossCutin/BossCutin_Flash.png";
    // The sampler of the band's shader.
    static constexpr const char16_t* kSamplerName = u"g_terrain";

    // The battle may go before the cut-in: a scene is let go before its layers are disposed.
    BossCutin(Battle& battle, const KwM::Game::Enemy& boss);

    // The portrait of a boss kind; kinds without one of their own show Tavel's.
    static std::u16string PortraitOf(uint8_t enemyKind);
    // The band's pass-through shader: the texture's colour at the pixel's texture coordinate.
    static std::u16string BandShaderSource();
    // The banner's size factor at frame t: it rises over 30 frames, stays, and sinks over ten from
    // frame 120 (0 from 130 on).
    static float RiseFactor(int32_t frame);

    int32_t GetBossId() const { return bossId_; }
    uint8_t GetBossKind() const { return bossKind_; }
    int32_t GetFrame() const { return frame_; }

protected:
    void SetUp() override;
    void OnUpdate() override;
    void DrawExtra() override;
    // The finish command, while the battle still has its world.
    void OnRelease() override;

private:
    void DrawBand(float rise);
    void DrawFlash();

    std::weak_ptr<Battle> battle_;
    int32_t bossId_ = -1;
    uint8_t bossKind_ = 21;
    std::weak_ptr<eng::Object2D> bossView_;
    int32_t frame_ = 0;
    std::shared_ptr<eng::Texture2D> base_;
    std::shared_ptr<eng::Texture2D> scroll_;
    std::shared_ptr<eng::Texture2D> flash_;
    std::shared_ptr<eng::Texture2D> portrait_;
    std::shared_ptr<eng::Material2D> material_;
};

}  // namespace Kw::Game
