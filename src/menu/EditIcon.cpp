/*
 * Maps candidate indices to icon positions, row by row, and image keys to button textures.
 */
#include "menu/EditIcon.h"

#include <algorithm>

namespace Kw::Common {

namespace {

constexpr float kCellSize = 77;
constexpr float kLeft = 90;
constexpr float kTop = 96;

}  // namespace

eng::Vector2DF EditIconPosition(int32_t index, int32_t columns)
{
    // At least one column keeps the divisions defined; index 7 with five columns gives (244, 173).
    const int32_t perRow = std::max(columns, 1);
    return {static_cast<float>(index % perRow) * kCellSize + kLeft, static_cast<float>(index / perRow) * kCellSize + kTop};
}

std::shared_ptr<eng::Texture2D> LoadMenuButtonTexture(const std::u16string& key)
{
    return eng::LoadTexture2D(u"UI/MenuButton/" + key + u".png");
}

}  // namespace Kw::Common
