#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "view/AffecterViewMap.h"
#include "view/EffectCue.h"
#include "view/ModelView.h"
#include "view/ViewTable.h"

namespace KwM::Game {
class Charactor;
}

namespace Kw::Game {

class Effect;

inline constexpr int32_t kShadowSmall = 0;
inline constexpr int32_t kShadowMiddle = 1;  // any other kind keeps the shadow loaded before
inline constexpr std::u16string_view kShadowTextures[] = {u"Image/Shadow/ShadowUnitSmall.png",
                                                          u"Image/Shadow/ShadowUnitMiddle.png"};
// The power-up effects by the number of the power-up counter an item raised.
inline constexpr std::u16string_view kPowerUpEffects[] = {u"Effect/POWERUP_GET_B.efk", u"Effect/POWERUP_GET_R.efk",
                                                          u"Effect/POWERUP_GET_G.efk", u"Effect/POWERUP_GET_W.efk"};
inline constexpr std::u16string_view kPowerUpSound = u"SoundEffect/GameBasic/PowerUp_Get.wav";
inline constexpr std::u16string_view kChangeSlotSound = u"SoundEffect/GameUI/ChangeSlot.wav";

// One look of a unit: a sheet of square cells (columns are animation frames, rows facings), the
// distance from a cell's bottom edge up to the unit's feet, and its shadow.
struct UnitLook {
    float cellSize = 0.0f;
    float footOffset = 0.0f;
    std::u16string_view sheet{};
    int32_t shadowKind = kShadowMiddle;
};

// Everything that makes a unit look like itself. Each heroine and enemy look is one of these; the
// defaults are the common effects and sounds.
struct CharactorData {
    UnitLook normal{};
    UnitLook enlarged{};  // without a sheet, an enlarged unit is its normal look at 1.5 times the size
    EffectCue created{u"Effect/UNIT_CREATED.efk", 1.0f, u"SoundEffect/GameBasic/Unit_Created.wav"};
    EffectCue destroyed{u"Effect/UNIT_DESTROYED_WHITE.efk", 2.0f, u"SoundEffect/GameBasic/Unit_Destroyed.wav"};
    float hpBarHeight = 0.0f;  // how far above the unit the field draws its hit-point bar
    bool hpBarShown = true;
};

// Adds the sheets and shadows that a view of the look loads, normal and enlarged.
void AddLookPictures(const CharactorData& data, PictureList& out);

// The view of a heroine or enemy: a sprite that shows the sheet cell of the unit's facing and walk,
// its shadow and its status effects, follows the model every frame, and plays the created,
// destroyed, power-up and slot-change effects and sounds the model reports. A model that has left
// its world freezes the view.
class Charactor : public ModelView<Charactor, KwM::Game::Charactor> {
public:
    // The model's state code while it walks.
    static constexpr uint8_t kWalkingState = 1;

    Charactor(KwM::Game::Charactor& model, const CharactorData& data);
    ~Charactor() override;

    const CharactorData& GetData() const { return data_; }
    // Copied from the model every frame.
    float GetHP() const { return hp_; }
    float GetMaxHP() const { return maxHp_; }
    const AffecterViewMap::Views& GetAffecterViews() const { return affecters_.Get(); }
    int32_t GetFramesSinceAdded() const { return framesSinceAdded_; }
    int32_t GetFramesSinceStateChange() const { return framesSinceStateChange_; }

    // The reactions to the model's notifications.
    void AddAffecterView(uint8_t code);
    void RemoveAffecterView(uint8_t code);
    void ShowVanishEffect();
    // `index` is the power-up counter the item raised (0-3); any other index shows nothing.
    void ShowPowerUpEffect(int32_t index);
    void PlayChangeSlotSound();

    // The battle stores the model heroine's player number here; -1 for other units.
    int32_t playerNumber = -1;

protected:
    // The sheet's columns and rows of the active look's cells; 0 and 0 without a texture or a cell
    // size.
    struct SheetGrid {
        int32_t columns = 0;
        int32_t rows = 0;
    };

    // Added to a layer: the look, the created effect once the game is under way, the sprite's
    // place and the status effects the model counts.
    void OnSetUp() override;
    // Stops the status effects, which then finish and remove themselves.
    void OnTakenOff() override;
    // Follows the model, once per frame.
    void OnUpdate() override;
    // The shadow, under the unit.
    void DrawExtra() override;

    // Places the sprite and shows the cell of the unit's facing and animation frame.
    virtual void PlaceSprite();
    // Chooses the active look by the enlarged flag and loads its textures.
    void ApplyLook();

    const UnitLook& ActiveLook() const { return active_; }
    SheetGrid GetSheetGrid() const;
    // Shows one cell of the sheet.
    void ShowCell(int32_t column, int32_t row, float cellSize);
    // Shows nothing, shadow included: for a sheet without cells.
    void ShowNoCell();

private:
    static void Hear(Ears& ears, KwM::Game::Charactor& model);

    CharactorData data_;
    UnitLook active_;
    int32_t framesSinceAdded_ = 0;
    int32_t framesSinceStateChange_ = 0;
    bool enlarged_ = false;
    std::shared_ptr<eng::core::Texture2D> shadow_;
    AffecterViewMap affecters_;
    float hp_ = 0.0f;
    float maxHp_ = 0.0f;
};

}  // namespace Kw::Game
