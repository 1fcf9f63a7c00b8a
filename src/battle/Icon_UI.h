#pragma once

#include <memory>

#include "battle/RowElement_UI.h"

namespace Kw::Game {

// A row's heroine icon: her battle icon (Tavel's when hers is missing), grey while she is out of
// the field, with the whole seconds until she returns written over it.
class Icon_UI : public RowElement_UI {
public:
    Icon_UI(int32_t row, int32_t player) : RowElement_UI(u"Icon", row, player) {}

protected:
    void SetUpOnHud(LayerUI& hud) override;
    void UpdateOnHud(LayerUI& hud) override;
    void DrawOnHud(LayerUI& hud) override;

private:
    std::shared_ptr<eng::Font> font_;
    eng::Vector2DF centre_;
};

}  // namespace Kw::Game
