#pragma once

#include <cstdint>
#include <string_view>

#include "view/Charactor.h"
#include "view/ViewCues.h"

namespace Kw::Game {

// A unit view that is its look alone: each heroine and enemy kind whose behaviour is the base's
// names one of these over its own look.
template <const CharactorData& Look>
class CharactorView : public Charactor {
public:
    explicit CharactorView(KwM::Game::Charactor& model) : Charactor(model, Look) {}

    static void AddPictures(PictureList& out) { AddLookPictures(Look, out); }
};

// The sizes of a kind of body: the side of a sheet cell, the feet's height above a cell's bottom
// edge and how far above the feet the hit-point bar stands.
struct UnitBody {
    float cellSize;
    float footOffset;
    float hpBarHeight;
};

inline constexpr UnitBody kHeroineBody{96.0f, 15.0f, 80.0f};
inline constexpr UnitBody kSmallBody{48.0f, 7.0f, 40.0f};

// A look of one sheet, with the common created effect and the destroyed effect of its colour.
constexpr CharactorData UnitLookOf(UnitBody body, std::u16string_view sheet, std::u16string_view destroyed,
                                   int32_t shadowKind = kShadowMiddle)
{
    CharactorData data;
    data.normal = {body.cellSize, body.footOffset, sheet, shadowKind};
    data.destroyed.effect = destroyed;
    data.hpBarHeight = body.hpBarHeight;
    return data;
}

// The look with a sheet of its own for the enlarged unit.
constexpr CharactorData WithEnlarged(CharactorData data, UnitLook enlarged)
{
    data.enlarged = enlarged;
    return data;
}

}  // namespace Kw::Game
