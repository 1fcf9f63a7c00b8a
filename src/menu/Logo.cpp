#include "menu/Logo.h"

#include "engine/Layer2D.h"
#include "engine/TextureObject2D.h"
#include "menu/Title.h"
#include "services/GameSound.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kLogoMusic = u"BGM/Logo.ogg";
constexpr float kLogoMusicScale = 0.5f;

}  // namespace

void Logo::SetUp()
{
    const auto layer = eng::MakeLayer2D();
    AddLayer(layer);
    auto logo = std::make_shared<eng::TextureObject2D>();
    logo->SetTexture(eng::LoadTexture2D(kLogoPicture));
    logo->SetPosition(0, 0);
    layer->AddObject(logo);
}

// The logo music is a one-shot sound effect, so the title's music does not fade it out. Updates
// that reach the logo while the fade runs only count on.
void Logo::UpdateAfterLayers()
{
    if (counter_ == 0) {
        PlaySE(eng::LoadSoundSource(kLogoMusic, false), kLogoMusicScale);
    }
    if (counter_ == kTitleFrame) {
        ChangeToTitle();
    }
    ++counter_;
}

std::shared_ptr<Logo> MakeLogoScene()
{
    return std::make_shared<Logo>();
}

}  // namespace Kw::Scenes
