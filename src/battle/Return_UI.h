#pragma once

#include "engine/TextureObject2D.h"

namespace Kw::Game {

// The prompt that tells how to leave the result, in the keys of the input the player uses.
class Return_UI : public eng::TextureObject2D {
public:
    static constexpr const char16_t* kKeyboardPicture = u"UI/BattleResult/BattleResultUI_Return_PC_Jp.png";
    static constexpr const char16_t* kPadPicture = u"UI/BattleResult/BattleResultUI_Return_PS_Jp.png";

protected:
    void SetUp() override;
};

}  // namespace Kw::Game
