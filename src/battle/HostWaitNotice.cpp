#include "battle/HostWaitNotice.h"

#include "widgets/NewsLayer.h"

namespace Kw::Game {
namespace {

// Over every widget of the HUD, the conversation window and the tutorial's band included.
constexpr int32_t kPriority = 20;
// As wide as the description panel and in its column, clear of the key help on the left.
constexpr float kPanelLeft = 280.0f;
constexpr float kPanelTop = 245.0f;
constexpr float kPanelWidth = 400.0f;
constexpr float kPanelHeight = 50.0f;

}  // namespace

HostWaitNotice::HostWaitNotice(eng::Layer2D& layer)
    : panel_(std::make_shared<eng::TextureObject2D>()), text_(Scenes::MakeCentredText(kText))
{
    // A panel without a picture: its area filled with its colour, as the description panel is.
    panel_->SetPosition(kPanelLeft, kPanelTop);
    panel_->SetSrc(0.0f, 0.0f, kPanelWidth, kPanelHeight);
    panel_->SetColor({0, 0, 0, 160});
    panel_->SetDrawingPriority(kPriority);
    text_->SetDrawingPriority(kPriority);
    layer.AddObject(panel_);
    layer.AddObject(text_);
    Show(false);
}

void HostWaitNotice::Show(bool shown)
{
    panel_->SetIsDrawn(shown);
    text_->SetIsDrawn(shown);
}

}  // namespace Kw::Game
