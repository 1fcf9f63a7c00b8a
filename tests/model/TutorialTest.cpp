#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ClientWorldFixtures.h"
#include "TutorialFixtures.h"
#include "base/TextConversion.h"
#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/client/Tutorial.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"

namespace KwM::Game {
namespace {

using namespace Testing;

TEST(TutorialTest, OnlyTheFirstThreeChaptersOfRouteFOfflineOnTheEasierDifficultiesHaveOne)
{
    struct Case {
        char16_t route;
        uint32_t chapter, difficulty;
        bool online, expected;
    };
    for (const Case c : {Case{u'F', 1, 0, false, true}, Case{u'F', 3, 1, false, true}, Case{u'F', 2, 1, false, true},
                         Case{u'F', 0, 0, false, false}, Case{u'F', 4, 0, false, false}, Case{u'F', 1, 2, false, false},
                         Case{u'F', 1, 0, true, false}, Case{u'T', 1, 0, false, false}}) {
        EXPECT_EQ(Tutorial::HasTutorial(StageId(c.route, c.chapter, c.difficulty), c.online), c.expected)
            << static_cast<char>(c.route) << c.chapter << "/" << c.difficulty << (c.online ? " online" : "");
    }
}

// The sale waits for the third chapter's lesson that teaches it and stays from then on, through
// the second wave too; the first two chapters hold it back throughout. Without a tutorial (another
// chapter, route or difficulty) it is always there.
TEST(TutorialTest, TheSaleWaitsForItsLessonInTheThirdChapter)
{
    LoadTutorialTexts();
    struct Case {
        char16_t route;
        uint32_t chapter, difficulty;
        Tutorial::Step reached;  // kNone: a game without a tutorial
        int32_t waveIndex;
        GameState phase;
        bool enabled;
    };
    const Case cases[] = {
        {u'F', 1, 0, Tutorial::kChapter1Over, 2, kStatePreparation, false},
        {u'F', 2, 1, Tutorial::kF02Over, 1, kStateWave, false},
        {u'F', 3, 0, Tutorial::kF03FirstWave, 0, kStateWave, false},
        {u'F', 3, 0, Tutorial::kF03FirstWaveEnds, 1, kStatePreparation, false},
        {u'F', 3, 0, Tutorial::kF03Sale, 1, kStatePreparation, true},
        {u'F', 3, 0, Tutorial::kF03Sale, 1, kStateWave, true},
        {u'F', 3, 1, Tutorial::kF03Over, 1, kStateWave, true},
        {u'F', 1, 2, Tutorial::kNone, 0, kStatePreparation, true},
        {u'F', 4, 0, Tutorial::kNone, 0, kStatePreparation, true},
        {u'T', 1, 0, Tutorial::kNone, 0, kStatePreparation, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.route) << c.chapter << "/" << c.difficulty << " step "
                                        << c.reached << " wave " << c.waveIndex << " phase " << int{c.phase});
        const auto stage = MakeStage({"......", "......", "......"});
        stage->stageId = static_cast<int32_t>(StageId(c.route, c.chapter, c.difficulty));
        const auto parameter = MakeSetups(1);
        ClientWorldHolder holder(*stage, *parameter);
        World& world = *holder.world;
        ASSERT_EQ(world.tutorial != nullptr, c.reached != Tutorial::kNone);
        if (world.tutorial) {
            world.tutorial->SetNextStep(c.reached);
            while (world.tutorial->GetCurrentStep() != c.reached) world.tutorial->Update();
        }
        world.waveIndex = c.waveIndex;
        world.phase = c.phase;
        EXPECT_EQ(world.IsSlotEnabled(Player::kMenuSell), c.enabled);
        EXPECT_TRUE(world.IsSlotEnabled(Player::kMenuAttack));
    }
}

// A client world of a tutorial chapter whose player-0 heroine the test moves by hand.
struct TutorialWorldTest : ::testing::Test {
    explicit TutorialWorldTest(uint32_t chapter = 1)
        : stage(MakeStage({"........", "........", "........"})),
          holder((stage->stageId = static_cast<int32_t>(StageId(u'F', chapter)), *stage), *parameter)
    {
        LoadTutorialTexts();
        tutorial().readHeroine = [this](World&) { return present ? std::optional(heroine) : std::nullopt; };
        tutorial().onStateChanged = [this](TutorialState step) { requested.push_back(step); };
        world().phase = kStatePreparation;
    }

    World& world() const { return *holder.world; }
    Tutorial& tutorial() const { return *holder.world->tutorial; }
    // Runs updates until the step is current (at most `limit`); the number of updates run.
    int32_t RunUntilStep(int32_t step, int32_t limit = 5000)
    {
        int32_t updates = 0;
        while (tutorial().GetCurrentStep() != step && updates < limit) {
            world().Step();
            ++updates;
        }
        return updates;
    }
    // Player input, as a player following the lessons gives it, for the step the tutorial shows.
    void Act(int32_t update)
    {
        const int32_t step = tutorial().GetCurrentStep();
        const bool permitted = tutorial().Allows(Tutorial::Hold::kWaveStart);
        switch (step) {
        case 2: heroine.x += 1.0f; break;
        case 3: heroine.facingX = update % 2 ? 1.0f : 0.0f; break;
        case 4: heroine.attackState = 0; break;
        case 5: heroine.facingZ = update % 2 ? 1.0f : 0.0f; break;
        case 7: case 14: case 24: case 36: case 42: case 44:
            if (permitted) world().phase = kStateWave;  // the player starts the wave
            break;
        case 8:
        case 15:
        case 37:
        case 43: world().phase = kStatePreparation; break;  // the wave was beaten
        case 9: case 27: case 41: heroine.menuSlot = 1; break;
        case 28: heroine.menuSlot = update / 10 % 2 + 1; break;
        case 30: heroine.facingX = -0.9f; break;
        case 10: case 31:
            if (world().GetField(0)->Group(kObjectTrap).empty()) AddTo<ClientTestTrap>(world(), 48.0f, 48.0f, 9);
            break;
        case 17: heroine.lastRequestedSkill = 1; break;
        case 19: case 33: heroine.lastRequestedSkill = 2; break;
        case 21: heroine.lastRequestedSkill = 3; break;
        case 23: heroine.aimedLastStep = false; break;
        default: break;
        }
    }
    // Plays updates until the step is current; false when it never comes.
    bool PlayUntilStep(int32_t step)
    {
        for (int32_t update = 0; update < 20000; ++update) {
            if (tutorial().GetCurrentStep() == step) return true;
            Act(update);
            world().Step();
        }
        return false;
    }
    size_t CountSent(uint8_t id) const
    {
        size_t sent = 0;
        for (const auto& command : world().GetOutgoingCommands()) sent += command->GetId() == id;
        return sent;
    }

    ReferencePtr<Common::Stage> stage;
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(1);
    ClientWorldHolder holder;
    Tutorial::Heroine heroine;
    bool present = true;
    std::vector<int32_t> requested;
};

TEST_F(TutorialWorldTest, FirstStepLastsSixtyOneUpdatesAndTheNextStartsAfresh)
{
    for (int32_t update = 1; update <= 60; ++update) {
        tutorial().Update();
        ASSERT_EQ(tutorial().GetCurrentStep(), 1) << update;
    }
    tutorial().Update();  // update 61 runs step 1 once more, and its request takes effect at once
    EXPECT_EQ(tutorial().GetCurrentStep(), 2);
    EXPECT_EQ(tutorial().GetCount(), 0);
    EXPECT_TRUE(tutorial().GetShownText().empty());
    EXPECT_EQ(requested, std::vector<int32_t>{2});
    EXPECT_FALSE(tutorial().Allows(Tutorial::Hold::kWaveStart));
}

TEST_F(TutorialWorldTest, TextTypesOneCharacterEveryThirdUpdate)
{
    RunUntilStep(2);
    present = false;  // the step waits
    const std::u16string& text =
        TextTable::Instance().Get(TextTable::TutorialKey(TextTable::TutorialSet::KeyboardMouse, 1, u"01"));
    ASSERT_GE(text.size(), 3u);
    int32_t changes = 0;
    tutorial().onTextChanged = [&] { ++changes; };
    for (int32_t update = 0; update < 3 * static_cast<int32_t>(text.size()) + 5; ++update) {
        const size_t shownBefore = tutorial().GetShownText().size();
        const int32_t count = tutorial().GetCount();
        world().Step();
        const size_t expected = std::min(text.size(), shownBefore + (count % 3 == 0 ? 1 : 0));
        ASSERT_EQ(tutorial().GetShownText().size(), expected) << "count " << count;
    }
    EXPECT_EQ(tutorial().GetShownText(), text);
    EXPECT_EQ(changes, static_cast<int32_t>(text.size()));
}

TEST_F(TutorialWorldTest, AbsentHeroineHoldsTheLessonsThatWatchHer)
{
    RunUntilStep(2);
    present = false;
    for (int32_t update = 0; update < 200; ++update) {
        heroine.x += 1.0f;
        world().Step();
    }
    EXPECT_EQ(tutorial().GetCurrentStep(), 2);
    // Back again: what she does from now on counts.
    present = true;
    heroine.x += 5.0f;
    world().Step();
    EXPECT_EQ(tutorial().GetPendingStep(), 3);
}

TEST_F(TutorialWorldTest, MetConditionMovesOnOneWaitLaterAndTheStepTurnsAfterAnother)
{
    ASSERT_TRUE(PlayUntilStep(17));
    for (int32_t update = 0; update < 100; ++update) world().Step();
    ASSERT_EQ(tutorial().GetCount(), 100);
    heroine.lastRequestedSkill = 1;
    world().Step();
    EXPECT_TRUE(tutorial().IsConditionMet());
    for (int32_t update = 1; update < 60; ++update) world().Step();
    EXPECT_EQ(tutorial().GetPendingStep(), 0);
    world().Step();  // count is 60 again
    EXPECT_EQ(tutorial().GetPendingStep(), 18);
    EXPECT_EQ(RunUntilStep(18), 60);
}

TEST_F(TutorialWorldTest, NoPhaseOutsidePreparationAndWaveStepsTheTutorial)
{
    world().phase = kStateConversation;
    for (int32_t update = 0; update < 100; ++update) world().Step();
    EXPECT_EQ(tutorial().GetCount(), 0);
    world().phase = kStateWave;
    world().Step();
    EXPECT_EQ(tutorial().GetCount(), 1);
}

TEST_F(TutorialWorldTest, ScriptedPlayerTakesChapterOneThroughItsLessons)
{
    const ChapterOneRun run = RunChapterOne(tutorial(), 20000, [&](int32_t update) {
        Act(update);
        world().Step();
    });
    ExpectEveryLessonInTurn(run);
    EXPECT_EQ(CountSent(Command_C2S_Cheat_Full::kId), 1u);
    for (int32_t update = 0; update < 1000; ++update) world().Step();
    EXPECT_EQ(tutorial().GetCurrentStep(), 26);
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kWaveStart));
}

// A wave beaten the moment it started lets no other start before the next wave lesson, however
// long its own lesson still stands: G does nothing, and the lessons go on to the next one (the
// second wave's lesson once its time is over, whether the wave still runs or not).
TEST_F(TutorialWorldTest, AWaveBeatenAtOnceLetsNoOtherStartBeforeTheNextWaveLesson)
{
    struct Case {
        Tutorial::Step waveLesson, nextLesson;
    };
    for (const Case c :
         {Case{Tutorial::kFirstWave, Tutorial::kChooseTrap}, Case{Tutorial::kSecondWave, Tutorial::kSpell1}}) {
        SCOPED_TRACE(testing::Message() << "wave lesson " << c.waveLesson);
        ASSERT_TRUE(PlayUntilStep(c.waveLesson));
        while (world().phase != kStateWave) {  // the player starts the wave once the lesson lets her
            Act(0);
            world().Step();
        }
        world().Step();
        world().phase = kStatePreparation;  // and beats it at once
        int32_t updates = 0;
        for (; tutorial().GetCurrentStep() != c.nextLesson && updates < 2000; ++updates) {
            world().SendStarting();
            world().Step();
        }
        EXPECT_EQ(tutorial().GetCurrentStep(), c.nextLesson);
        EXPECT_EQ(CountSent(Command_C2S_Starting::kId), 0u);
    }
}

// G (or its pad button) starts nothing until a lesson lets the waves start: the first wave's
// lesson does so after its first wait, the second chapter's only in its wave lesson.
TEST_F(TutorialWorldTest, TheWavesStartOnlyWhenALessonLetsThem)
{
    const auto startAt = [&](int32_t step) {
        EXPECT_TRUE(PlayUntilStep(step)) << step;
        world().SendStarting();
        return CountSent(Command_C2S_Starting::kId);
    };
    EXPECT_EQ(startAt(Tutorial::kWalk), 0u);
    EXPECT_EQ(startAt(Tutorial::kFirstWave), 0u);
    for (int32_t update = 0; update < Tutorial::kWait; ++update) world().Step();
    world().SendStarting();  // a wait into the lesson: not yet
    EXPECT_EQ(CountSent(Command_C2S_Starting::kId), 0u);
    world().Step();
    ASSERT_TRUE(tutorial().Allows(Tutorial::Hold::kWaveStart));
    world().SendStarting();
    EXPECT_EQ(CountSent(Command_C2S_Starting::kId), 1u);
    world().phase = kStateWave;
    EXPECT_EQ(startAt(Tutorial::kChooseTrap), 1u);  // withdrawn while the first wave ran
}

// The key help shows the rows of the lessons the tutorial has come to, and keeps them while it
// changes its step; a world without a tutorial shows every row (as in the sync tests).
TEST_F(TutorialWorldTest, KeyHelpShowsTheControlsOfTheLessonsReached)
{
    const std::u16string move = u"WASD：移動\n", turn = u"右クリック：方向変更\n",
                         attack = u"左クリック：通常攻撃 / 設置\n", run = u"スペース：高速移動\n",
                         spell1 = u"Q：スペル1\n", spell2 = u"E：スペル2\n", lastWord = u"Shift：ラストワード\n",
                         slots = u"1, 2..：攻撃 / 設置切り替え\n", menu = u"Esc：メニュー\n";
    struct Case {
        Tutorial::Step step;
        std::u16string text;
    };
    const Case cases[] = {
        {Tutorial::kOpening, menu},
        {Tutorial::kWalk, move + menu},
        {Tutorial::kAttack, move + turn + attack + menu},
        {Tutorial::kChooseTrap, move + turn + attack + slots + menu},
        {Tutorial::kAttackTurned, move + turn + attack + slots + menu},  // the highest step stays
        {Tutorial::kNone, move + turn + attack + slots + menu},
        {Tutorial::kSpell1, move + turn + attack + spell1 + slots + menu},
        {Tutorial::kLastWord, move + turn + attack + spell1 + spell2 + lastWord + slots + menu},
        {Tutorial::kRun, move + turn + attack + run + spell1 + spell2 + lastWord + slots + menu},
    };
    for (const Case& c : cases) {
        tutorial().SetNextStep(c.step == Tutorial::kNone ? Tutorial::kSpell1 : c.step);
        if (c.step != Tutorial::kNone) RunUntilStep(c.step);
        EXPECT_EQ(world().GetKeyHelpText(), c.text) << "step " << c.step;
    }
    world().gamepadPrompt = 1;
    EXPECT_TRUE(world().GetKeyHelpText().starts_with(u"左スティック：移動\n右スティック：方向変更\n"));
}

struct ChapterTwoTest : TutorialWorldTest {
    ChapterTwoTest() : TutorialWorldTest(2) {}
};

TEST_F(ChapterTwoTest, SwitchingStraightBetweenTrapSlotsMeetsTheSlotLesson)
{
    heroine.menuSlot = 1;
    // Step 1, then step 27 met after one wait, moving on one wait later, and the change's wait.
    EXPECT_EQ(RunUntilStep(28, 400), 61 + 60 + 60 + 61);
    ASSERT_EQ(tutorial().GetCurrentStep(), 28);
    // Through slot 0 it does not count.
    for (const int32_t slot : {1, 0, 2}) {
        heroine.menuSlot = slot;
        for (int32_t update = 0; update < 70; ++update) world().Step();
    }
    EXPECT_FALSE(tutorial().IsConditionMet());
    heroine.menuSlot = 3;
    world().Step();
    EXPECT_TRUE(tutorial().IsConditionMet());
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kRunning));
}

// The chapter's last lesson asks for the next wave: G starts it from the lesson's first wait on,
// while its text stands, as in every wave lesson.
TEST_F(ChapterTwoTest, TheLastLessonLetsTheWaveItAsksForStart)
{
    ASSERT_TRUE(PlayUntilStep(Tutorial::kF02NextWave));
    for (int32_t update = 0; update < Tutorial::kWait; ++update) {
        world().SendStarting();
        world().Step();
    }
    world().SendStarting();
    EXPECT_EQ(CountSent(Command_C2S_Starting::kId), 0u);  // not in its first wait
    world().Step();
    world().SendStarting();
    EXPECT_EQ(CountSent(Command_C2S_Starting::kId), 1u);
    EXPECT_EQ(tutorial().GetCurrentStep(), Tutorial::kF02NextWave);
}

TEST_F(ChapterTwoTest, PowerUpDropsAreAskedOnceInEachOfTheirTwoLessons)
{
    ASSERT_TRUE(PlayUntilStep(38));
    EXPECT_EQ(CountSent(Command_C2S_UFOEnabled::kId), 0u);
    EXPECT_FALSE(tutorial().Allows(Tutorial::Hold::kWaveStart));  // withdrawn when the lesson's wave started
    ASSERT_TRUE(PlayUntilStep(40));
    EXPECT_EQ(CountSent(Command_C2S_UFOEnabled::kId), 2u);
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kWaveStart));
    EXPECT_EQ(requested, (std::vector<int32_t>{27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
}

struct ChapterThreeTest : TutorialWorldTest {
    ChapterThreeTest() : TutorialWorldTest(3) {}
};

TEST_F(ChapterThreeTest, TwoWaveLessonsLeaveTheStartGrantedAndRunningFree)
{
    ASSERT_TRUE(PlayUntilStep(45));
    EXPECT_EQ(requested, (std::vector<int32_t>{41, 42, 43, 44, 45}));
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kWaveStart));
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kRunning));
    EXPECT_EQ(world().GetOutgoingCommands().size(), 0u);
}

// Only the lesson that rests at a chapter's end, the one with no next, goes without a condition.
TEST(TutorialChapterTest, EveryLessonButTheLastOfItsChapterHasACondition)
{
    for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
        EXPECT_EQ(lesson.condition == nullptr, lesson.next == Tutorial::kNone)
            << "chapter " << lesson.chapter << " step " << lesson.step;
    }
}

// Every lesson's texts are in the data, for the keyboard and for the pad, and they call the skill on
// Shift as the key help does ("ラストワード"), the others spells, and nothing "スキル".
TEST(TutorialChapterTest, EveryLessonsTextIsInTheData)
{
    LoadTutorialTexts();
    TextTable& texts = TextTable::Instance();
    for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
        for (const std::u16string_view part : {lesson.text, lesson.textOnceMet}) {
            if (part.empty()) continue;
            for (const auto set : {TextTable::TutorialSet::KeyboardMouse, TextTable::TutorialSet::Gamepad}) {
                const std::u16string key = TextTable::TutorialKey(set, lesson.chapter, part);
                const std::u16string& text = texts.Get(key);
                EXPECT_FALSE(text.empty()) << RTS::Utf16ToUtf8String(key) << " of step " << lesson.step;
                EXPECT_EQ(text.find(u"スキル"), std::u16string::npos) << RTS::Utf16ToUtf8String(text);
                if (text.find(u"ゲージがたまったら") != std::u16string::npos) {
                    EXPECT_NE(text.find(u"ラストワード"), std::u16string::npos) << RTS::Utf16ToUtf8String(text);
                }
            }
        }
    }
}

TEST(TutorialChapterTest, ChapterWithoutLessonsShowsNothing)
{
    LoadTutorialTexts();
    auto stage = MakeStage({"...."});
    auto parameter = MakeSetups(1);
    const ClientWorldHolder holder(*stage, *parameter);
    for (const int32_t kind : {0, 4, -1}) {
        Tutorial tutorial(*holder.world, kind);
        for (int32_t update = 0; update < 300; ++update) tutorial.Update();
        EXPECT_TRUE(tutorial.GetFullText().empty()) << kind;
        EXPECT_FALSE(tutorial.Allows(Tutorial::Hold::kWaveStart));
    }
    // A stage of chapter 0 makes no tutorial at all.
    stage->stageId = static_cast<int32_t>(StageId(u'F', 0));
    const ClientWorldHolder chapterZero(*stage, *parameter);
    EXPECT_EQ(chapterZero.world->tutorial, nullptr);
}

}  // namespace
}  // namespace KwM::Game
