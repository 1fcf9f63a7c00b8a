// The attack, spell and trap-slot widgets, the description panel, the battle-menu text and the
// start-wave banners over a local game's client world.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "battle/DescriptionBase_UI.h"
#include "battle/SlotImageUI.h"
#include "battle/Spell_UI.h"
#include "battle/StartWavingWaiting_UI.h"
#include "battle/StartWaving_UI.h"
#include "battle/Weapon_UI.h"
#include "data/TextTable.h"
#include "model/client/World.h"
#include "model/common/GameState.h"
#include "services/InputDoor.h"

namespace Kw::Game::test {
namespace {

using HudActionWidgetsTest = HudTest;

using enum KwM::Game::GameState;
// DrawsOf compares whole texture names, so these must match the drawn names exactly, including the
// part after the colon.
const std::string kSub1Gauge = "UI/BattleUI.aip:Attack_Sub1_Gage";
const std::string kSpellGauge = "UI/BattleUI.aip:Attack_Spell_Gage";

// Right after a skill its gauge is empty and its icon grey; as the cool-down runs out the gauge
// fills from the left, full and white once the skill is ready.
TEST_F(HudActionWidgetsTest, ACoolingSkillGreysItsIconAndFillsItsGaugeFromTheLeft)
{
    HudGame game;
    ShowHud(game.World());
    KwM::Game::Player& heroine = game.Heroine();
    // The skill at index 1 is shown by the attack widget at index 1, which is why the maximum, the
    // remaining time and the widget below all use 1.
    heroine.coolDownMaxima[1] = 120;
    const auto sub1 = Widget<Weapon_UI>(1);
    // The filled part is 1 - remaining / maximum: 30 of 120 left gives 0.75, a width of 67.5 out
    // of 90. A remaining time above the maximum, such as 500, counts as an empty gauge and not as
    // a negative width.
    const struct {
        int32_t remaining;
        float filled;
        eng::Color color;
    } cases[] = {{120, 0.0f, {100, 100, 100, 255}}, {30, 0.75f, {100, 100, 100, 255}}, {0, 1.0f, eng::Color{}},
                 {500, 0.0f, {100, 100, 100, 255}}};
    for (const auto& c : cases) {
        heroine.coolDowns[1] = c.remaining;
        Frame();
        const auto gauge = DrawsOf(kSub1Gauge);
        ASSERT_EQ(gauge.size(), 1u);
        EXPECT_FLOAT_EQ(Width(gauge[0]), 90.0f * c.filled) << c.remaining;
        // The left edge stays at 54 for every fill, so only the right edge moves.
        EXPECT_EQ(gauge[0].positions[0].X, 54.0f);
        EXPECT_EQ(sub1->GetColor(), c.color) << c.remaining;
    }
    // With a maximum of 0 there is no fraction to work out; the icon must stay white even though
    // 10 is still left on the counter.
    heroine.coolDownMaxima[1] = 0;  // a skill without a cool-down never greys
    heroine.coolDowns[1] = 10;
    Frame();
    EXPECT_EQ(sub1->GetColor(), eng::Color{});
}

TEST_F(HudActionWidgetsTest, SelectingATrapSlotShrinksTheAttacksAndTheOtherSlots)
{
    HudGame game;
    ShowHud(game.World());
    KwM::Game::Player& heroine = game.Heroine();
    // Lists the scales in a fixed order: three attacks, the spell, then the four trap slots. The
    // expected vectors below rely on it.
    const auto scales = [&] {
        std::vector<float> found;
        for (const auto& weapon : Widgets<Weapon_UI>()) found.push_back(weapon->GetScale().X);
        found.push_back(Widget<Spell_UI>()->GetScale().X);
        for (const auto& slot : Widgets<SlotImageUI>()) found.push_back(slot->GetScale().X);
        return found;
    };
    // Slot 0 means that no trap slot is chosen, so the attacks and the spell keep full size and
    // all four slots are small.
    heroine.menuSlot = 0;
    Frame();
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1, 1, 0.8f, 0.8f, 0.8f, 0.8f}));
    // menuSlot counts from 1, so 2 enlarges the second slot, the sixth entry of the list.
    heroine.menuSlot = 2;
    Frame();
    EXPECT_EQ(scales(), (std::vector<float>{0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 1, 0.8f, 0.8f}));
    // The gauge shrinks with its icon, towards the icon's centre (30, 412).
    const auto gauge = DrawsOf(kSub1Gauge);
    ASSERT_EQ(gauge.size(), 1u);
    // At full size the gauge starts at x 54, which is 24 right of the icon's centre. Scaled by 0.8
    // about that centre it starts at 30 + 19.2 = 49.2.
    EXPECT_FLOAT_EQ(gauge[0].positions[0].X, 30.0f + 24.0f * 0.8f);
    EXPECT_NEAR(Height(gauge[0]), 8.0f * 0.8f, 1e-4f);
}

TEST_F(HudActionWidgetsTest, TheSpellGaugeUncoversThePictureFromBelow)
{
    HudGame game;
    ShowHud(game.World());
    auto& gauges = game.World().GetField(0)->spellGauges;
    // The cover's share is 1 - gauge / 400, held between 0 and 1: a gauge of 200 leaves half of
    // it, 51 pixels, while 900 and -50 behave like full and empty.
    for (const auto& [gauge, covered] : {std::pair{0, 1.0f}, {200, 0.5f}, {400, 0.0f}, {900, 0.0f}, {-50, 1.0f}}) {
        gauges[0] = gauge;
        Frame();
        const auto cover = DrawsOf(kSpellGauge);
        ASSERT_EQ(cover.size(), 1u);
        // The demo layout's gauge: 102 pixels high from y 428, over the picture and a band above it.
        EXPECT_FLOAT_EQ(Height(cover[0]), 102.0f * covered) << gauge;
        // The top edge stays put while the height shrinks, which is what makes the picture appear
        // from below. Even at zero height one draw is still recorded.
        EXPECT_EQ(cover[0].positions[0].Y, 428.0f);
    }
    EXPECT_EQ(DrawsOf("Image/BattleLastWord/BattleLastWord_Tavel.png").size(), 1u);
    EXPECT_EQ(TextDraws(u"Level").size(), 1u);
}

TEST_F(HudActionWidgetsTest, TrapSlotsShowTheirButtonsAndCostsAndEmptySlotsStayHidden)
{
    HudGame game;
    KwM::Game::World& world = game.World();
    // The host's setup may name kinds that do not exist.
    world.GetStageUserParameter()->setups[0].trapIds = {2, 0, 3, 200};
    ShowHud(world);
    const auto slots = Widgets<SlotImageUI>();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_TRUE(slots[0]->GetIsDrawn());
    EXPECT_FALSE(slots[1]->GetIsDrawn());
    EXPECT_TRUE(slots[2]->GetIsDrawn());
    EXPECT_FALSE(slots[3]->GetIsDrawn());
    EXPECT_EQ(slots[0]->GetCost(), world.GetTrapCost(0, 0));
    EXPECT_EQ(DrawsOf("Image/Button/AttackingFloor.png").size(), 1u);
    EXPECT_EQ(DrawsOf("Image/Button/AttackingTower.png").size(), 1u);
    // The third slot keeps its own place; the hidden second slot does not make it move up.
    EXPECT_EQ(slots[2]->GetPosition().X, 440.0f);
    EXPECT_EQ(TextDraws(DecimalText(world.GetTrapCost(0, 2))).size(), 1u);
}

TEST_F(HudActionWidgetsTest, ThePanelDescribesTheSaleATrapOrAnArmedSkill)
{
    HudGame game;
    KwM::Game::World& world = game.World();
    world.GetStageUserParameter()->setups[0].trapIds = {2, 0, 0, 0};
    ShowHud(world);
    KwM::Game::Player& heroine = game.Heroine();
    TextTable& table = TextTable::Instance();
    // Slot 5 is the sale, and slots 1 to 4 describe the trap they hold. With slot 0 the armed
    // skill decides, numbered from 1, so armed 1 reads skill text 0 and armed 3 reads text 2.
    // Armed 7 has no text.
    const struct {
        int32_t slot, armed;
        std::u16string name, text;
    } cases[] = {
        {5, -1, u"売却", u"トラップを売却する。"},
        {1, -1, table.GetTrapName(2), table.GetTrapDesc(2)},
        {0, 1, table.GetSkillName(0, 0), table.GetSkillDesc(0, 0)},
        {0, 3, table.GetSkillName(0, 2), table.GetSkillDesc(0, 2)},
        {0, -1, u"", u""},
        {0, 7, u"", u""},
    };
    for (const auto& c : cases) {
        heroine.menuSlot = c.slot;
        heroine.selectedSkill = c.armed;
        Frame();
        // A trap whose name is missing from the table would otherwise take the branch for empty
        // names below and pass without being checked.
        ASSERT_FALSE(c.slot != 0 && c.name.empty());
        const auto name = TextDraws(c.name);
        const auto text = TextDraws(c.text);
        if (c.name.empty()) {
            // The panel has to be hidden when neither a slot nor a skill is chosen; for armed 7
            // this line leaves its visibility open.
            EXPECT_FALSE(Widget<DescriptionBase_UI>()->GetIsDrawn() && c.armed == -1);
            continue;
        }
        ASSERT_EQ(name.size(), 1u) << c.slot << " " << c.armed;
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(name[0].positions[0].Y, 375.0f);
        EXPECT_EQ(text[0].positions[0].Y, 405.0f);
        EXPECT_TRUE(Widget<DescriptionBase_UI>()->GetIsDrawn());
    }
    // The sale was described in the first case, so here only the exclusion from input can be what
    // hides it.
    heroine.menuSlot = 5;
    heroine.excludedFromInput = true;
    Frame();
    EXPECT_TRUE(TextDraws(u"売却").empty());
    EXPECT_FALSE(Widget<DescriptionBase_UI>()->GetIsDrawn());
    heroine.excludedFromInput = false;

    // Once the stage is over nothing is chosen any more, and the result's score takes the place.
    heroine.menuSlot = 0;
    // The skill stays armed through both end phases, so the phase alone has to clear the panel.
    heroine.selectedSkill = 1;
    for (const KwM::Game::GameState over : {KwM::Game::kStateCleared, KwM::Game::kStateFailed}) {
        world.phase = over;
        Frame();
        EXPECT_TRUE(TextDraws(table.GetSkillName(0, 0)).empty()) << int{over};
        EXPECT_FALSE(Widget<DescriptionBase_UI>()->GetIsDrawn()) << int{over};
    }
}

// The battle-menu text: the action's prompt in white when it can be done, else in red why not.
TEST_F(HudActionWidgetsTest, TheMenuTextSaysWhatTheSelectionDoesOrWhyItCannot)
{
    HudGame game;
    KwM::Game::World& world = game.World();
    world.GetStageUserParameter()->setups[0].trapIds = {2, 0, 0, 0};
    ShowHud(world);
    KwM::Game::Player& heroine = game.Heroine();
    // Gives the skill a known price: the case with 10 MP falls short of 25, and those with 100 can
    // pay.
    heroine.skills[1].mp = 25.0f;
    const auto text = [](const char16_t* key) { return TextTable::Instance().Get(key); };
    const eng::Color red{255, 0, 0, 255};
    // Each row changes what blocks the action: money, MP, cool-down or gauge. A remaining
    // cool-down of 130 is shown as 2, not as the raw count. The last spell is refused at a gauge
    // of 50 and allowed at 150, so its price lies between them.
    const struct {
        int32_t slot, armed;
        float mp;
        int32_t coolDown, gauge, money;
        std::u16string text;
        eng::Color color;
    } cases[] = {
        {5, -1, 100, 0, 0, 500, text(u"Menu_Battle_TrySell"), red},
        {1, -1, 100, 0, 0, 0, text(u"Menu_Battle_Lack_Currency"), red},
        {0, 1, 10, 0, 0, 500, text(u"Menu_Battle_Lack_MP"), red},
        {0, 1, 100, 130, 0, 500, u"次のスペルまで 2", red},
        {0, 1, 100, 0, 0, 500, u"Q : " + text(u"Menu_Battle_Spell1"), eng::Color{}},
        {0, 3, 100, 0, 50, 500, text(u"Menu_Battle_Lack_Gage"), red},
        {0, 3, 100, 0, 150, 500, u"Shift : " + text(u"Menu_Battle_LastSpell"), eng::Color{}},
    };
    for (const auto& c : cases) {
        heroine.SelectTrapSlot(c.slot);
        // Written after SelectTrapSlot, so the case's value holds whatever that call does to the
        // armed skill.
        heroine.selectedSkill = c.armed;
        heroine.mp = c.mp;
        // All four entries get the same value, so the case does not depend on which one the armed
        // skill reads.
        heroine.coolDowns = {c.coolDown, c.coolDown, c.coolDown, c.coolDown};
        heroine.spellGauge = c.gauge;
        world.GetField(0)->money = c.money;
        Frame();
        // Finds the text by its height on the screen and not by its words, so a wrong message
        // shows up as a mismatch with the text that was drawn.
        const auto menu = DrawsWhere([](const DrawRecord& d) { return d.kind == DrawRecord::Kind::Text && d.positions[0].Y == 320.0f; });
        ASSERT_EQ(menu.size(), 1u) << c.slot << " " << c.armed;
        EXPECT_EQ(menu[0].text, c.text) << c.slot << " " << c.armed;
        EXPECT_EQ(menu[0].colors[0], c.color) << c.slot << " " << c.armed;
    }
    // With no slot and no skill chosen, nothing may be drawn at that height.
    heroine.SelectTrapSlot(0);
    heroine.selectedSkill = -1;
    Frame();
    EXPECT_TRUE(DrawsWhere([](const DrawRecord& d) { return d.kind == DrawRecord::Kind::Text && d.positions[0].Y == 320.0f; }).empty());
}

// Hidden for the first 61 frames of the preparation, then shown for 59, and so on; the picture
// follows the prompt kind.
TEST_F(HudActionWidgetsTest, TheStartPromptBlinksAfter61FramesOfPreparation)
{
    // The keyboard case has to come first: SetUp forgets the gamepad, but nothing in the loop
    // disconnects it again once the second case has connected it.
    for (const auto& [kind, picture] :
         {std::pair{GamepadState::PromptKind::KeyboardMouse, "UI/Battle/StartWaving_PC_Ja.png"},
          {GamepadState::PromptKind::Gamepad, "UI/Battle/StartWaving_PS_Ja.png"}}) {
        HudGame game;
        KwM::Game::World& world = game.World();
        // ShowHud runs several frames itself. Staying in the conversation phase meanwhile keeps
        // them out of the blink, so frame 0 below is the first one of the preparation.
        world.phase = kStateConversation;
        if (kind == GamepadState::PromptKind::Gamepad) {
            eng::Engine::GetCore()->GetRecorder()->SetJoystickConnected(true);
            Frame();
            InputDoor::SampleGamepad();
        }
        ASSERT_EQ(InputDoor::PromptKind(), kind);
        ShowHud(world);
        world.phase = kStatePreparation;
        std::vector<int> shown;
        for (int frame = 0; frame < 240; ++frame) {
            Frame();
            if (!DrawsOf(picture).empty()) shown.push_back(frame);
        }
        // Two rounds of 120 frames: hidden 0 to 60, shown 61 to 119, hidden 120 to 180, shown 181
        // to 239. That is 59 + 59 = 118 shown frames.
        ASSERT_EQ(shown.size(), 118u);
        EXPECT_EQ(shown.front(), 61);
        EXPECT_EQ(shown[58], 119);
        EXPECT_EQ(shown[59], 181);
        // In a game of one there is no partner to wait for, so the waiting banner exists but is
        // not drawn.
        EXPECT_TRUE(Widget<StartWavingWaiting_UI>() && !Widget<StartWavingWaiting_UI>()->GetIsDrawn());
    }
}

// In a game of two, the banner answers at once whoever asked first: "waiting for you" to the player
// who asked, "waiting for me" to the partner, each starting in the shown half of its blink.
TEST_F(HudActionWidgetsTest, TheWaitingBannerAnswersTheFirstAskAtOnce)
{
    HudGame game(2);
    KwM::Game::World& world = game.World();
    world.phase = kStateConversation;
    ShowHud(world);
    world.phase = kStatePreparation;
    // A reference into the field, so assigning to it below changes what the banner reads. Entry 0
    // is the local player, entry 1 the partner.
    std::vector<bool>& flags = world.GetField(0)->startFlags;
    ASSERT_EQ(flags.size(), 2u);
    Frame();
    const struct {
        bool local, partner;
        const char* picture;
    } cases[] = {
        {true, false, "UI/Battle/StartWaving_WaitYou_Ja.png"},
        {false, true, "UI/Battle/StartWaving_WaitMe_Ja.png"},
    };
    for (const auto& c : cases) {
        // Takes back the previous case's ask; with no flag set the banner must be gone before the
        // next ask begins.
        flags = {false, false};
        Frame();
        EXPECT_TRUE(DrawsOf(c.picture).empty()) << c.picture;
        flags = {c.local, c.partner};
        std::vector<int> shown;
        for (int frame = 0; frame < 120; ++frame) {
            Frame();
            if (!DrawsOf(c.picture).empty()) shown.push_back(frame);
        }
        // One blink round of 120 frames: shown 0 to 58, hidden 59 to 119. The start prompt begins
        // with its hidden part, but this banner must be visible in the very frame after the ask.
        ASSERT_EQ(shown.size(), 59u) << c.picture;
        EXPECT_EQ(shown.front(), 0) << c.picture;
        EXPECT_EQ(shown.back(), 58) << c.picture;
    }
}

}  // namespace
}  // namespace Kw::Game::test
