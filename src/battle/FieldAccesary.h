#pragma once

#include <memory>

#include "battle/StageParameter.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game {

// One decoration standing on the field: a tree, a rock, a building or a bridge.
class FieldAccesary : public eng::TextureObject2D {
public:
    // Places the decoration at the ground point (x, y) in model units. The kind's anchor picks the
    // picture's point that stands there: anchorX pixels from the middle of the shown part, on the
    // picture's row anchorY. Bridges lie right over the ground; a decoration anchored at (0, 0) lies
    // flat under the units of its row, any other stands among them.
    void Place(float x, float y, const StageParameter::Kind& kind);

    const std::shared_ptr<eng::Texture2D>& GetShadowTexture() const { return shadow_; }

protected:
    // Adds the kind's shadow under the decoration.
    void SetUp() override;

private:
    std::shared_ptr<eng::Texture2D> shadow_;
};

}  // namespace Kw::Game
