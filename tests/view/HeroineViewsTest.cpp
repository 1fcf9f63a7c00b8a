/*
 * Checks the looks that the heroine view table hands out for each kind byte, first as plain data
 * and then as drawn. The data test creates views without putting them on the field and compares
 * them with a table of expected looks. The other tests go through AddView, which attaches the view
 * and runs a frame, and then read the recorded draws, effects and sounds. Model changes made later
 * show only after another Frame call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "model/common/KindTable.h"
#include "model/testing/StandInKinds.h"
#include "view/HeroineViews.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::Testing::StandInPlayer;

// One heroine look as the heroine table gives it.
struct HeroineLook {
    // An int rather than a byte, so that a failed expectation prints it as a number and not as a
    // character.
    int kind;
    std::u16string_view sheet;
    float cell;
    float foot;
    float barHeight;
    std::u16string_view destroyed;
    bool barShown = true;
};

// Cell size, height of the feet above the cell's lower edge, and bar height. The feet of a big
// look are thus 96 - 15 = 81 below the top of its cell, those of a small one 48 - 7 = 41.
constexpr float kBig = 96.0f, kBigFoot = 15.0f, kBigBar = 80.0f;
constexpr float kSmall = 48.0f, kSmallFoot = 7.0f, kSmallBar = 40.0f;

// Kinds 6 and 15 share one sheet and differ here only in the destruction effect; kind 11 alone
// hides its bar.
const HeroineLook kHeroineLooks[] = {
    {0, u"Image/Heroine/Tavel.png", kBig, kBigFoot, kBigBar, kDestroyedRed},
    {1, u"Image/Heroine/Quenby.png", kBig, kBigFoot, kBigBar, kDestroyedAqua},
    {2, u"Image/Heroine/Dorvelle.png", kBig, kBigFoot, kBigBar, kDestroyedAqua},
    {3, u"Image/Heroine/Pemmel.png", kBig, kBigFoot, kBigBar, kDestroyedYellow},
    {4, u"Image/Heroine/Vostrine.png", kBig, kBigFoot, kBigBar, kDestroyedRed},
    {5, u"Image/Heroine/Frimble.png", kBig, kBigFoot, kBigBar, kDestroyedAqua},
    {6, u"Image/Heroine/Kestrin.png", kBig, kBigFoot, kBigBar, kDestroyedWhite},
    {7, u"Image/Heroine/Braskor.png", kBig, kBigFoot, kBigBar, kDestroyedYellow},
    {8, u"Image/Heroine/Fenlo.png", kBig, kBigFoot, kBigBar, kDestroyedWhite},
    {9, u"Image/Heroine/Oriwen.png", kBig, kBigFoot, kBigBar, kDestroyedGreen},
    {10, u"Image/Heroine/Dunwick.png", kBig, kBigFoot, kBigBar, kDestroyedWhite},
    {11, u"Image/Heroine/Tressily.png", kBig, kBigFoot, kBigBar, kDestroyedWhite, false},
    {12, u"Image/Heroine/Glimbry.png", kSmall, kSmallFoot, kSmallBar, kDestroyedWhite},
    {13, u"Image/Heroine/Hushwen.png", kSmall, kSmallFoot, kSmallBar, kDestroyedWhite},
    {14, u"Image/Heroine/Vesperin.png", kSmall, kSmallFoot, kSmallBar, kDestroyedWhite},
    {15, u"Image/Heroine/Kestrin.png", kBig, kBigFoot, kBigBar, kDestroyedGreen},
    {16, u"Image/Heroine/Turnell.png", kBig, kBigFoot, kBigBar, kDestroyedBlue},
    {17, u"Image/Heroine/Halvessa.png", kBig, kBigFoot, kBigBar, kDestroyedWhite},
    {18, u"Image/Heroine/Zelphine.png", kBig, kBigFoot, kBigBar, kDestroyedPurple},
    {19, u"Image/Heroine/Ashvel.png", kBig, kBigFoot, kBigBar, kDestroyedRed},
    {20, u"Image/Heroine/Tamsel.png", kBig, kBigFoot, kBigBar, kDestroyedAqua},
    {21, u"Image/Heroine/Selvane.png", kBig, kBigFoot, kBigBar, kDestroyedWhite},
};

class HeroineViewsTest : public ViewFixture {
protected:
    std::shared_ptr<Charactor> AddView(StandInPlayer& heroine, uint8_t kind)
    {
        // The result is not checked for null here, so callers pass kinds that have a look.
        auto view = kHeroineViews.Create(kind, heroine);
        field->AddObject(view);
        Frame();
        return view;
    }
    // The texture of the sprite drawn at `priority` in the last frame.
    static std::optional<std::string> DrawnTexture(int32_t priority)
    {
        // Returns the first match, so a test needs its sprite to be the only one at that priority.
        // With no match the empty optional equals no texture name, and the comparison fails
        // cleanly.
        for (const auto& draw : Draws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Sprite && draw.priority == priority) {
                return draw.texture;
            }
        }
        return std::nullopt;
    }
};

// Heroine kinds come from the host: each of 0-21 has its look, and no other byte has one.
TEST_F(HeroineViewsTest, EveryHeroineKindHasItsLook)
{
    // One model serves every kind, since the look depends on the byte given to Create and not on
    // the model.
    auto& heroine = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
    for (const HeroineLook& expected : kHeroineLooks) {
        const auto view = kHeroineViews.Create(static_cast<uint8_t>(expected.kind), heroine);
        ASSERT_NE(view, nullptr) << expected.kind;
        const CharactorData& data = view->GetData();
        EXPECT_EQ(data.normal.sheet, expected.sheet) << expected.kind;
        EXPECT_FLOAT_EQ(data.normal.cellSize, expected.cell) << expected.kind;
        EXPECT_FLOAT_EQ(data.normal.footOffset, expected.foot) << expected.kind;
        EXPECT_EQ(data.normal.shadowKind, kShadowMiddle) << expected.kind;
        EXPECT_FLOAT_EQ(data.hpBarHeight, expected.barHeight) << expected.kind;
        EXPECT_EQ(data.hpBarShown, expected.barShown) << expected.kind;
        EXPECT_EQ(data.destroyed.effect, expected.destroyed) << expected.kind;
        EXPECT_FLOAT_EQ(data.destroyed.scale, 2.0f) << expected.kind;
        EXPECT_EQ(data.destroyed.sound, u"SoundEffect/GameBasic/Unit_Destroyed.wav") << expected.kind;
        // Kind 10 is left out because it has an enlarged sheet of its own, which the next test
        // covers.
        if (expected.kind != 10) {
            EXPECT_TRUE(data.enlarged.sheet.empty()) << expected.kind;
        }
    }
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int kind = 0; kind <= 255; ++kind) {
        // The kind table decides which bytes are skipped, so a kind added there also needs a row
        // in kHeroineLooks to be checked at all.
        if (KwM::Game::FindKind(KwM::Game::KindFamily::kHeroine, static_cast<uint8_t>(kind)) != nullptr) continue;
        EXPECT_EQ(kHeroineViews.Create(static_cast<uint8_t>(kind), heroine), nullptr) << kind;
    }
}

// Dunwick grows into a sheet of her own; Tavel, without one, is drawn half as large again.
TEST_F(HeroineViewsTest, EnlargedDunwickSwitchesSheetWhileTavelGrows)
{
    struct Case {
        uint8_t kind;
        const char* normalSheet;
        const char* enlargedSheet;
        float enlargedCell;
        float enlargedScale;
        // Measured in the unscaled cell, from its top down to the feet: 128 - 19.5 = 108.5 for
        // kind 10, and 96 - 15 = 81 for kind 0 even while it is drawn at 1.5.
        float enlargedCentreY;
    };
    const Case cases[] = {
        {10, "Image/Heroine/Dunwick.png", "Image/Heroine/Dunwick_L.png", 128.0f, 1.0f, 128.0f - 19.5f},
        {0, "Image/Heroine/Tavel.png", "Image/Heroine/Tavel.png", 96.0f, 1.5f, 96.0f - 15.0f},
    };
    for (const Case& c : cases) {
        auto& heroine = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
        const auto view = AddView(heroine, c.kind);
        // Read once and used to find the sprite in both sizes; this relies on the priority staying
        // the same while the model stands still.
        const int32_t priority = view->GetDrawingPriority();
        heroine.large = true;
        Frame();
        EXPECT_EQ(DrawnTexture(priority), c.enlargedSheet);
        EXPECT_FLOAT_EQ(view->GetCoreTextureObject()->GetSrc().Width, c.enlargedCell);
        EXPECT_FLOAT_EQ(view->GetCoreDrawnObject()->GetCenterPosition().Y, c.enlargedCentreY);
        EXPECT_FLOAT_EQ(view->GetScale().X, c.enlargedScale);

        // Shrinking back must undo the sheet, the cell and the scale; both kinds return to a 96
        // cell at scale 1.
        heroine.large = false;
        Frame();
        EXPECT_EQ(DrawnTexture(priority), c.normalSheet);
        EXPECT_FLOAT_EQ(view->GetCoreTextureObject()->GetSrc().Width, 96.0f);
        EXPECT_FLOAT_EQ(view->GetScale().X, 1.0f);
        // The next case stands at the same point and so may get the same priority. Without this
        // removal and the frame after it, DrawnTexture could find the old sprite.
        field->RemoveObject(view);
        client.RemoveObject(&heroine, 0);
        Frame();
    }
}

// Kestrin's copy appears in the flash of her spell, not the common one.
TEST_F(HeroineViewsTest, KestrinsCopyAppearsInHerSpellsFlash)
{
    client.phase = KwM::Game::kStatePreparation;
    auto& copy = AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f);
    AddView(copy, 15);
    const auto effects = Effects();
    // Exactly one effect shows that the spell's flash replaces the common one and is not added to
    // it.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetPath(), u"Effect/KESTRIN_ATTACK_SPELL.efk");
    EXPECT_FLOAT_EQ(effects[0]->GetScale().X, 2.0f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Spell_Kestrin3.wav"});

    // The counterpart: kind 6 wears the same sheet as kind 15 but must appear with the common
    // flash and sound.
    auto& kestrin = AddModel<StandInPlayer>(128.0f, 0.0f, 32.0f);
    AddView(kestrin, 6);
    // The copy's flash may still be in the list, so the newest effect is taken from its end.
    EXPECT_EQ(Effects().back()->GetPath(), u"Effect/UNIT_CREATED.efk");
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"SoundEffect/GameBasic/Unit_Created.wav"});
}

}  // namespace
}  // namespace Kw::Game::Test
