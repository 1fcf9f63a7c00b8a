#pragma once

#include <cstdint>
#include <string_view>

#include "view/EffectCue.h"
#include "view/ModelView.h"

namespace KwM::Game {
class Item;
}

namespace Kw::Game {

// Shown when an item appears, in any phase of the game.
inline constexpr EffectCue kItemCreated{u"Effect/POWERUP_CREATED.efk", 3.0f, u"SoundEffect/GameBasic/PowerUp_Created.wav"};

// An item's sheet of square cells, shown one after the other, row after row, and over again.
struct ItemLook {
    std::u16string_view sheet{};
    float cellSize = 0.0f;
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t framesPerCell = 1;
    eng::core::Vector2DF center{64.0f, 32.0f};
};

// The view of an item on the field: a sprite on the ground that sorts among the units and runs
// through its sheet. A model that has left its world keeps the sprite where it was.
class Item : public ModelView<Item, KwM::Game::Item> {
public:
    Item(KwM::Game::Item& model, const ItemLook& look);
    ~Item() override;

    const ItemLook& GetLook() const { return look_; }
    int32_t GetFrameCounter() const { return frames_; }

protected:
    // Added to a layer: the sheet, and the created effect and sound.
    void OnSetUp() override;
    // The cell of the frame count, then the model's place, once per frame.
    void OnUpdate() override;

private:
    void ShowCell();
    // The model's place and band on the field.
    void PlaceOnField();

    ItemLook look_;
    int32_t frames_ = 0;
};

// The power-up: eight cells a row, one every 15 frames, four rows.
inline constexpr ItemLook kPowerUpLook{.sheet = u"Image/Item/PowerUp.png", .cellSize = 48.0f, .columns = 8,
                                       .rows = 4, .framesPerCell = 15, .center = {24.0f, 45.0f}};

class ItemPowerUp : public Item {
public:
    explicit ItemPowerUp(KwM::Game::Item& model) : Item(model, kPowerUpLook) {}
};

}  // namespace Kw::Game
