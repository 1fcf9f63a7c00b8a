// The HUD layer and its status widgets over a local game's client world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HudTestSupport.h"
#include "StderrCapture.h"
#include "base/TextConversion.h"
#include "battle/ComboUI.h"
#include "battle/DamageLife.h"
#include "battle/HP_UI.h"
#include "battle/HudLayout.h"
#include "battle/Icon_UI.h"
#include "battle/MP_UI.h"
#include "model/client/Tutorial.h"
#include "model/client/World.h"
#include "model/testing/StandInKinds.h"

namespace Kw::Game::test {
namespace {

using LayerUITest = HudTest;

// The demo layout's icon and HP bar.
constexpr eng::core::RectI kIcon{10, 10, 64, 64};
// The MP bar in these tests has the same width of 168. A bar's share is checked as a part of this
// width, so half the hit points must give 84.
constexpr eng::core::RectI kHP{84, 18, 168, 14};

TEST_F(LayerUITest, OfflineHasOneRowAndCoopAddsThePartnersAtHalfSize)
{
    HudGame single;
    ShowHud(single.World());
    ASSERT_EQ(Widgets<Icon_UI>().size(), 1u);
    EXPECT_EQ(Widget<Icon_UI>()->GetPlayer(), 0);
    EXPECT_EQ(hud->GetResultLayout().GetElementCount(), 1u);

    HudGame pair(2);
    // The guest's own client world, so the row order is tested from the side of a player whose
    // number is not 0.
    KwM::Game::World& guest = pair.World(1);
    ShowHud(guest);
    const auto icons = Widgets<Icon_UI>();
    const auto bars = Widgets<HP_UI>();
    ASSERT_EQ(icons.size(), 2u);
    ASSERT_EQ(bars.size(), 2u);
    // Row 0 is the local player (the guest, player 1), row 1 the host.
    EXPECT_EQ(icons[0]->GetPlayer(), 1);
    EXPECT_EQ(icons[1]->GetPlayer(), 0);
    EXPECT_EQ(icons[0]->GetScale().X, 1.0f);
    EXPECT_EQ(icons[0]->GetPosition().X, 10.0f);
    // Row 1's icon shrinks about its own centre (122, 102); its bar towards the same point.
    EXPECT_EQ(icons[1]->GetScale().X, 0.5f);
    // Rows are (80, 60) apart, so the icon's centre moves from (42, 42) to (122, 102). At half
    // size the 64-pixel icon reaches 16 pixels to each side of it, which gives 106 and 86.
    EXPECT_EQ(icons[1]->GetPosition().X, 106.0f);
    EXPECT_EQ(icons[1]->GetPosition().Y, 86.0f);
    EXPECT_EQ(bars[1]->GetScale().Y, 0.5f);
    // Unscaled, the bar of row 1 would start at (164, 78). Halving its distance to (122, 102) puts
    // it at (143, 90), so the bar and the icon shrink as one group.
    EXPECT_EQ(bars[1]->GetPosition().X, 122.0f + (kHP.X + 80.0f - 122.0f) / 2.0f);
    EXPECT_EQ(bars[1]->GetPosition().Y, 102.0f + (kHP.Y + 60.0f - 102.0f) / 2.0f);
    EXPECT_EQ(DrawsOf("Image/BattleIcon/BattleIcon_Tavel.png").size(), 1u);
    EXPECT_EQ(DrawsOf("Image/BattleIcon/BattleIcon_Quenby.png").size(), 1u);
}

// Lets a test set the kind freely, including values that have no pictures of their own.
class KindPlayer : public KwM::Game::Testing::StandInPlayer {
public:
    uint8_t GetPlayerKind() const override { return kind; }
    uint8_t kind = 0;
};

// Heroine kinds come from the host: a kind without a key shows Tavel's pictures, and the kind of a
// member that has not chosen yet keeps the layout's own.
TEST_F(LayerUITest, HeroinePicturesFallBackForKindsWithoutAKey)
{
    // Kind 1 has its own pictures, while 13, 22 and 201 have none and must fall back. Kind 128
    // expects the elements inside the layout package, which the draw record names as package path,
    // colon, element name.
    const struct {
        uint8_t kind;
        std::string icon, spell;
    } cases[] = {
        {1, "Image/BattleIcon/BattleIcon_Quenby.png", "Image/BattleLastWord/BattleLastWord_Quenby.png"},
        {13, "Image/BattleIcon/BattleIcon_Tavel.png", "Image/BattleLastWord/BattleLastWord_Tavel.png"},
        {22, "Image/BattleIcon/BattleIcon_Tavel.png", "Image/BattleLastWord/BattleLastWord_Tavel.png"},
        {201, "Image/BattleIcon/BattleIcon_Tavel.png", "Image/BattleLastWord/BattleLastWord_Tavel.png"},
        {128, "UI/BattleUI.aip:Icon", "UI/BattleUI.aip:Attack_Spell"},
    };
    for (const auto& c : cases) {
        BuiltWorld built({"#####", "#...#", "#####"});
        KindPlayer* heroine = built.Add<KindPlayer>(48.0f, 48.0f, 1);
        heroine->kind = c.kind;
        heroine->playerNumber = 0;
        ShowHud(*built.world);
        EXPECT_EQ(DrawsOf(c.icon).size(), 1u) << int{c.kind};
        EXPECT_EQ(DrawsOf(c.spell).size(), 1u) << int{c.kind};
        EXPECT_TRUE(built.world->callbacks.voiceName);  // the HUD speaks the heroines' voices
        // The world is local to this iteration and ends with it. The HUD that reads it therefore
        // goes first: the fixture's reference is dropped, an empty scene takes over, and two
        // frames let the change take place.
        hud.reset();
        eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);
        Frame();
        Frame();
    }
}

// The bars show the share of the maximum, whatever the host sends.
TEST_F(LayerUITest, BarsShowTheirShareClampedAndEmptyWithoutAMaximum)
{
    HudGame game;
    ShowHud(game.World());
    KwM::Game::Player& heroine = game.Heroine();
    // The NaN cases need care in the bars, because every ordered comparison with NaN is false: a
    // plain clamp would let it through, and a test for a maximum of zero or less would not catch
    // it. Both must end as an empty bar.
    const struct {
        float value, maximum, share;
    } cases[] = {{50, 100, 0.5f}, {0, 100, 0.0f}, {250, 100, 1.0f}, {-5, 100, 0.0f}, {10, 0, 0.0f}, {10, -3, 0.0f},
                 {NAN, 100, 0.0f}, {10, NAN, 0.0f}};
    for (const auto& c : cases) {
        heroine.hp = heroine.mp = c.value;
        heroine.maxHp = heroine.maxMp = c.maximum;
        Frame();
        // A bar shows its share by cutting the width of the picture's source rectangle, not by
        // scaling. For 50 of 100 that is 84 of 168 pixels, and for 250 of 100 it stays at the full
        // 168.
        EXPECT_EQ(Widget<HP_UI>()->GetCoreTextureObject()->GetSrc().Width, kHP.Width * c.share) << c.value << "/" << c.maximum;
        EXPECT_EQ(Widget<MP_UI>()->GetCoreTextureObject()->GetSrc().Width, 168.0f * c.share) << c.value << "/" << c.maximum;
    }
    // Half hit points would show a width of 84, so the zero below can only come from the heroine
    // being out of the field.
    heroine.hp = 50;
    heroine.maxHp = 100;
    heroine.excludedFromInput = true;  // out of the field
    Frame();
    EXPECT_EQ(Widget<HP_UI>()->GetCoreTextureObject()->GetSrc().Width, 0.0f);
    heroine.excludedFromInput = false;
}

// The countdown shows whole seconds while the heroine is away, and goes when she is back even if
// the wait has not run out.
TEST_F(LayerUITest, TheIconGreysAndCountsTheRespawnInWholeSeconds)
{
    HudGame game;
    ShowHud(game.World());
    KwM::Game::Player& heroine = game.Heroine();
    // A reference into the world's own countdowns, indexed by player number, so that each value
    // written here is what the HUD reads in the next frame.
    auto& waits = game.World().GetField(0)->respawnCountdowns;
    // Texts over the icon.
    const auto countdown = [](const std::u16string& text) {
        // Other parts of the HUD may draw the same digits. Only texts that start no further right
        // than the icon's right edge, x = 74, count as the countdown.
        auto draws = TextDraws(text);
        std::erase_if(draws, [](const DrawRecord& d) { return d.positions[0].X > kIcon.X + kIcon.Width; });
        return draws;
    };
    heroine.excludedFromInput = true;
    // The waits are in frames, 60 to the second, and the division drops the rest: 119 still shows
    // 1, and 59 shows 0 rather than nothing.
    for (const auto& [wait, shown] : {std::pair{60, u"1"}, {119, u"1"}, {120, u"2"}, {59, u"0"}}) {
        waits[0] = wait;
        Frame();
        EXPECT_EQ(countdown(shown).size(), 1u) << wait;
    }
    EXPECT_EQ(Widget<Icon_UI>()->GetColor(), (eng::Color{100, 100, 100, 255}));
    // A wait of 0 differs from one of 59: the heroine is still away, but no text is drawn at all.
    waits[0] = 0;
    Frame();
    EXPECT_TRUE(countdown(u"0").empty());

    // A wait of 90 would show 1 if she were still away, so the missing text proves that her return
    // alone ends the countdown.
    waits[0] = 90;
    heroine.excludedFromInput = false;
    Frame();
    EXPECT_TRUE(countdown(u"1").empty());
    EXPECT_EQ(Widget<Icon_UI>()->GetColor(), eng::Color{});
}

TEST_F(LayerUITest, WaveTextIsCappedAndTheShieldTurnsTheLifeBlue)
{
    HudGame game;
    KwM::Game::World& world = game.World();
    ShowHud(world);
    const int32_t waves = world.GetStage()->GetCurrentDifficulty().waveCount;
    // With a single wave, the first and second cases would have the same index, and the step from
    // the first to the last wave would go untested.
    ASSERT_GT(waves, 1);
    const std::u16string all = DecimalText(waves);
    // The wave index counts from 0 and is shown plus one, capped at the wave count. The life shown
    // is life plus shield, so 7 and 5 give 12. In the last row both sums pass the signed 32-bit
    // range: the index must not wrap when one is added, and the life must reach 4294967294.
    const struct {
        int32_t wave, life, shield;
        std::u16string waveText, lifeText;
        eng::Color lifeColor;
    } cases[] = {
        {0, 10, 0, u"1 / " + all, u"10", eng::Color{}},
        {waves - 1, 10, 1, all + u" / " + all, u"11", {128, 128, 255, 255}},
        {waves + 3, 7, 5, all + u" / " + all, u"12", {128, 128, 255, 255}},
        {INT32_MAX, INT32_MAX, INT32_MAX, all + u" / " + all, u"4294967294", {128, 128, 255, 255}},
    };
    for (const auto& c : cases) {
        world.waveIndex = c.wave;
        world.GetField(0)->life = c.life;
        world.GetField(0)->shield = c.shield;
        Frame();
        EXPECT_EQ(TextDraws(c.waveText).size(), 1u) << c.wave;
        const auto life = TextDraws(c.lifeText);
        ASSERT_EQ(life.size(), 1u) << c.life;
        EXPECT_EQ(life[0].colors[0], c.lifeColor);
        // The text keeps its left edge at 520 for two digits as for ten, so a long number grows to
        // the right only.
        EXPECT_EQ(life[0].positions[0].X, 380.0f + 140.0f);
    }
}

TEST_F(LayerUITest, ASecondComboRestartsTheRiseAndTheCounterFadesOut)
{
    HudGame game;
    ShowHud(game.World());
    const auto combo = hud->GetComboUI();
    hud->SetCombo(3);
    Frame();
    EXPECT_EQ(combo->GetText(), u"連続3体撃破");
    EXPECT_EQ(combo->GetPosition().Y, 100.0f);
    EXPECT_FLOAT_EQ(combo->GetScale().X, 1.2f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_LT(combo->GetPosition().Y, 70.0f);

    // This comes while the first counter is still on screen, part of the way up. Text, height and
    // alpha must all start over instead of carrying on from there.
    hud->SetCombo(4);
    Frame();
    EXPECT_EQ(combo->GetText(), u"連続4体撃破");
    EXPECT_EQ(combo->GetPosition().Y, 100.0f);
    EXPECT_EQ(combo->GetColor().A, 255);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_LT(combo->GetColor().A, 255);
    // Sixty-one frames after the second combo the counter has ended: its text is empty, its frame
    // count reads -1, and it rests at height 50, where the rise from 100 stops.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(combo->GetText(), u"");
    EXPECT_EQ(combo->GetFrameCount(), -1);
    EXPECT_EQ(combo->GetPosition().Y, 50.0f);
}

TEST_F(LayerUITest, MarkersPulseInStepWhenAddedAtDifferentTimes)
{
    HudGame game;
    ShowHud(game.World());
    hud->AddTutorialMarker(875, 307, 120.0f);
    // The gap puts the two additions at different times. Pulses counted from each marker's own
    // start would be 17 frames apart, so equal alphas below mean that both follow one clock.
    for (int i = 0; i < 17; ++i) Frame();
    hud->AddTutorialMarker(35, 500, 80.0f);
    for (int i = 0; i < 7; ++i) Frame();
    const auto markers = DrawsOf("UI/Battle/UIMarker.png");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].colors[0].A, markers[1].colors[0].A);
    // The same share of each one's size, centred on its point.
    EXPECT_FLOAT_EQ(Width(markers[0]) / 240.0f, Width(markers[1]) / 160.0f);
    EXPECT_FLOAT_EQ(markers[0].positions[0].X + Width(markers[0]) / 2.0f, 875.0f);
    // The size passed in is half the full width, so 120 gives at most 240 pixels and 80 at most
    // 160. The pulse moves this share between 0.6 and 1.
    const float share = Width(markers[0]) / 240.0f;
    EXPECT_GE(share, 0.6f);
    EXPECT_LE(share, 1.0f);

    hud->ClearTutorialMarkers();
    Frame();
    EXPECT_TRUE(DrawsOf("UI/Battle/UIMarker.png").empty());
}

// A marker frames the widget it points at from below, so its money, bars and counters stay readable.
TEST_F(LayerUITest, MarkersLieUnderTheWidgetsTheyPointAt)
{
    HudGame game;
    ShowHud(game.World());
    hud->AddTutorialMarker(920, 450, 120.0f);
    Frame();
    const auto& draws = Draws();
    // The draws are recorded in the order they are made, so a smaller index means lying further
    // below.
    const auto marker = std::find_if(draws.begin(), draws.end(),
                                     [](const DrawRecord& draw) { return draw.texture == "UI/Battle/UIMarker.png"; });
    ASSERT_NE(marker, draws.end());
    const auto money = std::find_if(draws.begin(), draws.end(),
                                    [](const DrawRecord& draw) { return draw.texture == "UI/BattleUI.aip:Money"; });
    ASSERT_NE(money, draws.end());
    EXPECT_LT(marker - draws.begin(), money - draws.begin());
    // Whatever was drawn before the marker must belong to another layer, which makes the marker
    // the lowest picture of its own layer and not just lower than the money.
    for (auto draw = draws.begin(); draw != marker; ++draw) {
        EXPECT_NE(draw->layer, marker->layer) << "drawn under the marker: " << draw->texture;
    }
}

TEST_F(LayerUITest, KeyHelpFollowsThePromptKindAndTheManualFlag)
{
    HudGame game;
    KwM::Game::World& world = game.World();
    ShowHud(world);
    // The help is found by its place at (10, 200), because its wording changes with the prompt
    // kind.
    const auto keyHelp = [] {
        return DrawsWhere([](const DrawRecord& d) {
            return d.kind == DrawRecord::Kind::Text && d.positions[0].X == 10.0f && d.positions[0].Y == 200.0f;
        });
    };
    world.gamepadPrompt = 0;
    Frame();
    ASSERT_EQ(keyHelp().size(), 1u);
    EXPECT_EQ(keyHelp()[0].text.substr(0, 8), u"WASD：移動\n");
    world.gamepadPrompt = 1;
    Frame();
    ASSERT_EQ(keyHelp().size(), 1u);
    EXPECT_EQ(keyHelp()[0].text.substr(0, 10), u"左スティック：移動\n");
    // The prompt kind stays at 1, so the help disappears because of the flag alone, and does so in
    // a HUD that is already showing.
    OptionSettings::Instance().manualFlag = 0;
    Frame();
    EXPECT_TRUE(keyHelp().empty());
}

TEST_F(LayerUITest, TheLifeFlashPulsesAndGoesAfter180Frames)
{
    HudGame game;
    ShowHud(game.World());
    // The two calls do not merge: each adds a flash of its own with its own life.
    hud->ShowLifeDamage();
    hud->ShowLifeDamage();
    Frame();
    ASSERT_EQ(Widgets<DamageLife>().size(), 2u);
    for (int i = 0; i < 16; ++i) Frame();
    const auto flashes = DrawsOf("UI/Battle/DamageLife.png");
    ASSERT_EQ(flashes.size(), 2u);
    // Count 15 is the peak of the pulse. As 3.14 falls just short of pi, the squared sine stays
    // slightly below 1 and the cast cuts the alpha to 254, so the expected value has to repeat the
    // same arithmetic.
    EXPECT_EQ(flashes[0].colors[0].A, static_cast<uint8_t>(255.0f * std::pow(std::sin(15.0f / 30.0f * 3.14f), 2.0f)));
    // Together with the 17 frames above this makes 187, past the 180 that a flash lives.
    for (int i = 0; i < 170; ++i) Frame();
    EXPECT_TRUE(Widgets<DamageLife>().empty());
}

// A layout without the package, or without an element, leaves empty areas and no pictures; the
// HUD still comes up.
TEST_F(LayerUITest, AMissingLayoutOrElementGivesAnEmptyArea)
{
    // Has to be in place before the failing load, whose message is looked for at the end.
    StderrCapture warnings;
    HudLayout missing;
    EXPECT_FALSE(missing.Load(u"UI/NoSuchLayout.aip"));
    EXPECT_EQ(missing.Find(u"Icon").area.Width, 0);
    EXPECT_EQ(missing.Find(u"Icon").texture, nullptr);

    HudLayout layout;
    ASSERT_TRUE(layout.Load(u"UI/BattleUI.aip"));
    EXPECT_EQ(layout.Find(u"Icon").area.X, kIcon.X);
    EXPECT_NE(layout.Find(u"Icon").texture, nullptr);
    EXPECT_EQ(layout.Find(u"NoSuchElement").area.Height, 0);
    EXPECT_EQ(layout.Find(u"NoSuchElement").area.Height, 0);  // reported the first time only
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

// Every lesson of both input sets fits the tutorial's band (the screen's width, two lines of its
// 64 pixels), and every skill and trap text the description panel of 400 x 100, at the fonts the
// HUD draws them with.
TEST_F(LayerUITest, EveryTutorialSkillAndTrapTextFitsWhereTheHudShowsIt)
{
    const auto band = eng::LoadFont(u"Font/ConversationUI.aff");
    const auto small = eng::LoadFont(u"Font/CommonSmall.aff");
    ASSERT_TRUE(band && small);
    const auto size = [](const std::shared_ptr<eng::core::Font>& font, const std::u16string& text) {
        return font->CalcTextureSize(text, eng::core::WritingDirection::Horizontal);
    };
    auto& texts = TextTable::Instance();
    for (const KwM::Game::Tutorial::Lesson& lesson : KwM::Game::Tutorial::Lessons()) {
        for (const std::u16string_view part : {lesson.text, lesson.textOnceMet}) {
            for (const auto set : {TextTable::TutorialSet::KeyboardMouse, TextTable::TutorialSet::Gamepad}) {
                // A lesson may leave one of its two texts empty, and then there is no key to look
                // up.
                if (part.empty()) {
                    continue;
                }
                const std::u16string key = TextTable::TutorialKey(set, lesson.chapter, part);
                SCOPED_TRACE(testing::Message() << "chapter " << lesson.chapter << " step " << lesson.step << ", "
                                                << RTS::Utf16ToUtf8String(key));
                const std::u16string& text = texts.Get(key);
                // An empty text would pass both size checks below, so a missing entry has to be
                // caught here.
                EXPECT_FALSE(text.empty());
                EXPECT_LE(size(band, text).X, 960) << RTS::Utf16ToUtf8String(text);
                EXPECT_LE(size(band, text).Y, 64) << RTS::Utf16ToUtf8String(text);
            }
        }
    }
    const auto expectInPanel = [&](const std::u16string& name, const std::u16string& desc) {
        EXPECT_FALSE(name.empty() || desc.empty());
        EXPECT_LE(size(band, name).X, 400) << RTS::Utf16ToUtf8String(name);
        EXPECT_LE(size(small, desc).X, 400) << RTS::Utf16ToUtf8String(desc);
    };
    for (int32_t kind = 0; kind < TextTable::kHeroineKinds; ++kind) {
        // Heroine kinds have gaps; an empty name marks a number without a heroine, which needs no
        // skill texts.
        if (texts.GetHeroineName(kind).empty()) {
            continue;
        }
        for (int32_t slot = 0; slot < TextTable::kSlots; ++slot) {
            expectInPanel(texts.GetSkillName(kind, slot), texts.GetSkillDesc(kind, slot));
        }
    }
    // Kind 0 is left out. From 1 on there is no skipping as with the heroines, so a trap without a
    // name or description fails.
    for (int32_t kind = 1; kind < TextTable::kTrapKinds; ++kind) {
        expectInPanel(texts.GetTrapName(kind), texts.GetTrapDesc(kind));
    }
}

}  // namespace
}  // namespace Kw::Game::test
