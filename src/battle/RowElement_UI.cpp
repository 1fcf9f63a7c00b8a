/*
 * Places the sprites of a status row from the HUD layout: set-up finds the element, takes its
 * texture and hands PlaceInRow a pivot, which halves the size and the distance to that pivot for
 * rows above 0.
 */
#include "battle/RowElement_UI.h"

namespace Kw::Game {
namespace {

constexpr float kRowStepX = 80.0f;
constexpr float kRowStepY = 60.0f;
constexpr float kPartnerScale = 0.5f;

eng::Vector2DF Centre(eng::core::RectI area)
{
    return {static_cast<float>(area.X) + static_cast<float>(area.Width) / 2.0f,
            static_cast<float>(area.Y) + static_cast<float>(area.Height) / 2.0f};
}

}  // namespace

RowElement_UI::RowElement_UI(std::u16string element, int32_t row, int32_t player)
    : elementName_(std::move(element)), row_(row), player_(player)
{
}

void RowElement_UI::SetUpOnHud(LayerUI& hud)
{
    element_ = hud.GetLayout().Find(elementName_);
    SetTexture(element_.texture);
    // The icon's centre moved by one row step serves as the pivot whatever the row, so shrunk
    // sprites keep their arrangement around that icon.
    const eng::Vector2DF iconCentre = Centre(hud.GetLayout().Find(u"Icon").area);
    PlaceInRow({iconCentre.X + kRowStepX, iconCentre.Y + kRowStepY});
}

eng::Vector2DF RowElement_UI::RowCorner() const
{
    return {static_cast<float>(element_.area.X) + kRowStepX * static_cast<float>(row_),
            static_cast<float>(element_.area.Y) + kRowStepY * static_cast<float>(row_)};
}

void RowElement_UI::PlaceInRow(eng::Vector2DF pivot)
{
    eng::Vector2DF corner = RowCorner();
    if (row_ > 0) {
        // With the pivot at x 120 and the row's corner at 180, the sprite lands at 120 + 60 * 0.5
        // = 150.
        corner = {pivot.X + (corner.X - pivot.X) * kPartnerScale, pivot.Y + (corner.Y - pivot.Y) * kPartnerScale};
        SetScale(kPartnerScale, kPartnerScale);
    }
    SetPosition(corner.X, corner.Y);
}

void RowElement_UI::ShowShare(float share)
{
    // Narrows the source instead of the scale: a share of 0.25 on a 200 wide element shows its
    // left 50 pixels, not squeezed.
    SetSrc(0.0f, 0.0f, static_cast<float>(element_.area.Width) * share, static_cast<float>(element_.area.Height));
}

}  // namespace Kw::Game
