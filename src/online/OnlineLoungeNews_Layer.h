#pragma once

#include <memory>

#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

// The lounge's notice: the menus' message box, a class of its own so that the lounge's notices can
// be told apart from the layers below them. Notices that stand over one another close together on
// one press, which the top one takes: read by a lower one first, the press would close that one and
// leave the top one standing.
class OnlineLoungeNews_Layer : public NewsLayer {
protected:
    void UpdateAfterObjects() override;

private:
    bool IsTopNotice() const;
};

}  // namespace Kw::Scenes
