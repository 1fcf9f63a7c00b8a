#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/TextureObject2D.h"
#include "menu/EditLayer.h"

namespace Kw::Common {

using SelectPlayer_Icon_UI = EditIconUI;
using SelectTrap_Icon_UI = EditIconUI;

// A loadout screen: one icon per unlocked candidate; pushing an icon picks it and shows it in the
// row of picks. The last pick stores the loadout in the save data, saves it and closes the
// screen; Return saves and closes without changing the loadout.
class SelectLayer : public EditLayer {
public:
    // The pictures of the picks made so far, in pick order.
    const std::vector<std::shared_ptr<eng::TextureObject2D>>& GetPickPictures() const { return pickPictures_; }

protected:
    SelectLayer(const EditScreen& screen, const char16_t* unknownPicture, const char16_t* titlePicture)
        : EditLayer(screen), unknownPicture_(unknownPicture), titlePicture_(titlePicture)
    {
    }

    void SetUp() override;

private:
    void OnPicked();

    const char16_t* unknownPicture_;
    const char16_t* titlePicture_;
    std::vector<std::shared_ptr<eng::TextureObject2D>> pickPictures_;
};

// The heroine for the next stage: the first pick decides.
class SelectPlayerLayer : public SelectLayer {
public:
    SelectPlayerLayer();
};

// The four traps for the next stage, in pick order; a trap may be picked more than once, and
// picking every unlocked trap completes the loadout with empty slots.
class SelectTrapLayer : public SelectLayer {
public:
    SelectTrapLayer();
};

// The opener adds the layer to its scene and sets its onClose.
std::shared_ptr<SelectPlayerLayer> MakeSelectPlayerLayer();
std::shared_ptr<SelectTrapLayer> MakeSelectTrapLayer();

}  // namespace Kw::Common
