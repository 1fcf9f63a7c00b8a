#include <gtest/gtest.h>

#include <algorithm>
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
#include "model/common/KindTable.h"
#include "model/factory/Generator.h"
#include "model/player/PlayerTressily.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The lessons a chapter's tutorial asks for after its opening, in turn.
std::vector<int32_t> LessonsAfterTheOpening(int32_t chapter)
{
    std::vector<int32_t> steps = LessonsOfChapter(chapter);
    steps.erase(steps.begin());
    return steps;
}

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

// The sale waits for the third chapter's lesson that teaches it (that it closes again while the
// lesson's wave runs, ChapterThreeTest shows); the first two chapters hold it back throughout.
// Without a tutorial (another chapter, route or difficulty) it is always there.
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
        {u'F', 3, 1, Tutorial::kF03Over, 2, kStatePreparation, true},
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

// A client world of a tutorial chapter whose player-0 heroine the test moves by hand, with the
// texts of the input's set.
struct TutorialPlay {
    explicit TutorialPlay(uint32_t chapter = 1, Input input = Input::kKeyboard)
        : stage(MakeStage({"........", "........", "........"})),
          holder((stage->stageId = static_cast<int32_t>(StageId(u'F', chapter)), *stage), *parameter),
          input(input)
    {
        LoadTutorialTexts();
        tutorial().readHeroine = [this](World&) { return present ? std::optional(heroine) : std::nullopt; };
        Testing::Fill(tutorial().onStateChanged, [this](TutorialState step) { requested.push_back(step); });
        world().phase = kStatePreparation;
        world().gamepadPrompt = input == Input::kPad ? 1 : 0;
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
    // The trap slot the player's next choice gives: the slot of the key the text names, or the
    // pad's next slot.
    void ChooseTrapSlot(int32_t key) { heroine.menuSlot = input == Input::kPad ? heroine.menuSlot % 4 + 1 : key; }
    // The lesson on screen: the current one, or while the next is pending the one reached last.
    const Tutorial::Lesson* Shown() const
    {
        const int32_t step = tutorial().GetCurrentStep();
        return step == Tutorial::kNone ? nullptr : &LessonOf(tutorial().GetKind(), static_cast<Tutorial::Step>(step));
    }
    // Player input of one update, as a player following the lessons gives it: what the lesson on
    // screen asks (one trap for a lesson that asks for one).
    void Act()
    {
        const Tutorial::Lesson* lesson = Shown();
        if (lesson == nullptr || (lesson->ask == Tutorial::Ask::kTrapPlaced && placedIn == lesson)) return;
        if (lesson->ask == Tutorial::Ask::kTrapPlaced) placedIn = lesson;
        Do(lesson->ask);
    }
    // One press or move of what the ask asks for.
    void Do(Tutorial::Ask ask)
    {
        switch (ask) {
        case Tutorial::Ask::kRest:
        case Tutorial::Ask::kReading: break;
        case Tutorial::Ask::kWalk: heroine.x += 1.0f; break;
        case Tutorial::Ask::kTurn: heroine.facingX = heroine.facingX == 1.0f ? 0.0f : 1.0f; break;
        case Tutorial::Ask::kAttack: heroine.attackState = 0; break;
        case Tutorial::Ask::kAttackTurned:
            heroine.facingZ = heroine.facingZ == 1.0f ? 0.0f : 1.0f;
            heroine.attackState = 0;
            break;
        case Tutorial::Ask::kWave:
            if (tutorial().Allows(Tutorial::Hold::kWaveStart) && world().phase != kStateWave) StartWave();
            break;
        case Tutorial::Ask::kWaveOver:
            if (world().phase == kStateWave) EndWave();  // the wave was beaten
            break;
        case Tutorial::Ask::kTrapSlot:
            if (heroine.menuSlot == 0) ChooseTrapSlot(1);  // "2"
            break;
        case Tutorial::Ask::kOnAttack: heroine.menuSlot = 0; break;                             // "1"
        case Tutorial::Ask::kTrapSwitch: ChooseTrapSlot(heroine.menuSlot == 2 ? 1 : 2); break;  // "3" (and back)
        case Tutorial::Ask::kFaceAlongX: heroine.facingX = -0.9f; break;
        case Tutorial::Ask::kTrapPlaced: PlaceTrap(); break;
        case Tutorial::Ask::kSub1: RequestSkill(1); break;
        case Tutorial::Ask::kSub2: RequestSkill(2); break;
        case Tutorial::Ask::kSpell: RequestSkill(3); break;
        case Tutorial::Ask::kRun: heroine.aimedLastStep = false; break;
        }
    }
    // Ends what a press starts and a lesson could still see after it: the attack, the run.
    void LetGo()
    {
        heroine.attackState = -1;
        heroine.aimedLastStep = true;
    }
    // A trap of its own placed on field 0 (ids rise, as the server gives them).
    void PlaceTrap() { AddTo<ClientTestTrap>(world(), 48.0f, 48.0f, nextTrapId++); }
    void RequestSkill(int32_t skill)
    {
        heroine.lastRequestedSkill = skill;
        ++heroine.skillRequests;
    }
    void StartWave() { world().phase = kStateWave; }
    void EndWave()
    {
        world().phase = kStatePreparation;
        ++world().waveIndex;
    }
    // Plays updates until the step is current; when it never comes, the failure names the lesson
    // that stood last.
    testing::AssertionResult PlayUntilStep(int32_t step)
    {
        int32_t last = Tutorial::kOpening;
        for (int32_t update = 0; update < 20000; ++update) {
            if (tutorial().GetCurrentStep() == step) return testing::AssertionSuccess();
            if (tutorial().GetCurrentStep() != Tutorial::kNone) last = tutorial().GetCurrentStep();
            Act();
            world().Step();
        }
        return testing::AssertionFailure()
               << Describe(tutorial().GetKind(), step) << " never came: the player stood at "
               << Describe(tutorial().GetKind(), last);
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
    Input input;
    Tutorial::Heroine heroine;
    bool present = true;
    std::vector<int32_t> requested;
    const Tutorial::Lesson* placedIn = nullptr;  // the lesson the last trap was placed for
    int32_t nextTrapId = 100;
};

struct TutorialWorldTest : ::testing::Test, TutorialPlay {
    explicit TutorialWorldTest(uint32_t chapter = 1) : TutorialPlay(chapter) {}
};

TEST_F(TutorialWorldTest, FirstStepLastsSixtyOneUpdatesAndTheNextStartsAfresh)
{
    for (int32_t update = 1; update <= 60; ++update) {
        tutorial().Update();
        ASSERT_EQ(tutorial().GetCurrentStep(), Tutorial::kOpening) << update;
    }
    tutorial().Update();  // update 61 runs step 1 once more, and its request takes effect at once
    EXPECT_EQ(tutorial().GetCurrentStep(), Tutorial::kWalk);
    EXPECT_EQ(tutorial().GetCount(), 0);
    EXPECT_TRUE(tutorial().GetShownText().empty());
    EXPECT_EQ(requested, std::vector<int32_t>{Tutorial::kWalk});
    EXPECT_FALSE(tutorial().Allows(Tutorial::Hold::kWaveStart));
}

TEST_F(TutorialWorldTest, TextTypesOneCharacterEveryThirdUpdate)
{
    RunUntilStep(Tutorial::kWalk);
    present = false;  // the step waits
    const std::u16string& text = TextTable::Instance().Get(
        TextTable::TutorialKey(TextTable::TutorialSet::KeyboardMouse, 1, LessonOf(1, Tutorial::kWalk).text));
    ASSERT_GE(text.size(), 3u);
    for (int32_t update = 0; update < 3 * static_cast<int32_t>(text.size()) + 5; ++update) {
        const size_t shownBefore = tutorial().GetShownText().size();
        const int32_t count = tutorial().GetCount();
        world().Step();
        const size_t expected = std::min(text.size(), shownBefore + (count % 3 == 0 ? 1 : 0));
        ASSERT_EQ(tutorial().GetShownText().size(), expected) << "count " << count;
    }
    EXPECT_EQ(tutorial().GetShownText(), text);
}

TEST_F(TutorialWorldTest, AbsentHeroineHoldsTheLessonsThatWatchHer)
{
    RunUntilStep(Tutorial::kWalk);
    present = false;
    for (int32_t update = 0; update < 200; ++update) {
        heroine.x += 1.0f;
        world().Step();
    }
    EXPECT_EQ(tutorial().GetCurrentStep(), Tutorial::kWalk);
    // Back again: the lesson notes where she is, and what she does from now on counts.
    present = true;
    world().Step();
    EXPECT_EQ(tutorial().GetPendingStep(), Tutorial::kNone);
    heroine.x += 5.0f;
    world().Step();
    EXPECT_EQ(tutorial().GetPendingStep(), Tutorial::kTurn);
}

TEST_F(TutorialWorldTest, MetConditionMovesOnOneWaitLaterAndTheStepTurnsAfterAnother)
{
    ASSERT_TRUE(PlayUntilStep(Tutorial::kSpell1));
    for (int32_t update = 0; update < 100; ++update) world().Step();
    ASSERT_EQ(tutorial().GetCount(), 100);
    RequestSkill(1);
    world().Step();
    EXPECT_TRUE(tutorial().IsConditionMet());
    for (int32_t update = 1; update < 60; ++update) world().Step();
    EXPECT_EQ(tutorial().GetPendingStep(), Tutorial::kNone);
    world().Step();  // count is 60 again
    EXPECT_EQ(tutorial().GetPendingStep(), Tutorial::kMp);
    EXPECT_EQ(RunUntilStep(Tutorial::kMp), 60);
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
    const ChapterOneRun run = RunChapterOne(tutorial(), 20000, [&](int32_t) {
        Act();
        world().Step();
    });
    ExpectEveryLessonInTurn(run);
    EXPECT_EQ(CountSent(Command_C2S_Cheat_Full::kId), 1u);
    for (int32_t update = 0; update < 1000; ++update) world().Step();
    EXPECT_EQ(tutorial().GetCurrentStep(), Tutorial::kChapter1Over);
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
            Act();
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
// lesson does so from the moment it is reached, so that a press in the frame its text begins
// counts, and no longer once its wave has started.
TEST_F(TutorialWorldTest, TheWavesStartOnlyWhenALessonLetsThem)
{
    const auto startAt = [&](int32_t step) {
        EXPECT_TRUE(PlayUntilStep(step));
        world().SendStarting();
        return CountSent(Command_C2S_Starting::kId);
    };
    EXPECT_EQ(startAt(Tutorial::kGoals), 0u);
    EXPECT_EQ(tutorial().GetShownText(), u"");  // not yet the first wave's lesson
    EXPECT_EQ(startAt(Tutorial::kFirstWave), 1u);
    EXPECT_EQ(tutorial().GetShownText(), u"");  // its text begins in the next update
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
    EXPECT_EQ(RunUntilStep(Tutorial::kF02SwitchTrap, 400), 61 + 60 + 60 + 61);
    ASSERT_EQ(tutorial().GetCurrentStep(), Tutorial::kF02SwitchTrap);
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

// The chapter's last lesson asks for the next wave: G starts it from the moment the lesson is
// reached, while its text stands, as in every wave lesson.
TEST_F(ChapterTwoTest, TheLastLessonLetsTheWaveItAsksForStart)
{
    ASSERT_TRUE(PlayUntilStep(Tutorial::kF02PowerUps));
    while (tutorial().GetCurrentStep() != Tutorial::kF02NextWave) {
        world().SendStarting();
        ASSERT_EQ(CountSent(Command_C2S_Starting::kId), 0u) << "count " << tutorial().GetCount();
        world().Step();
    }
    world().SendStarting();
    EXPECT_EQ(CountSent(Command_C2S_Starting::kId), 1u);
}

TEST_F(ChapterTwoTest, PowerUpDropsAreAskedOnceInEachOfTheirTwoLessons)
{
    ASSERT_TRUE(PlayUntilStep(Tutorial::kF02PowerUps));
    EXPECT_EQ(CountSent(Command_C2S_UFOEnabled::kId), 0u);
    EXPECT_FALSE(tutorial().Allows(Tutorial::Hold::kWaveStart));  // withdrawn when the lesson's wave started
    ASSERT_TRUE(PlayUntilStep(Tutorial::kF02Over));
    EXPECT_EQ(CountSent(Command_C2S_UFOEnabled::kId), 2u);
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kWaveStart));
    EXPECT_EQ(requested, LessonsAfterTheOpening(2));
}

struct ChapterThreeTest : TutorialWorldTest {
    ChapterThreeTest() : TutorialWorldTest(3) {}
};

TEST_F(ChapterThreeTest, TwoWaveLessonsLeaveTheStartGrantedAndRunningFree)
{
    ASSERT_TRUE(PlayUntilStep(Tutorial::kF03Over));
    EXPECT_EQ(requested, LessonsAfterTheOpening(3));
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kWaveStart));
    EXPECT_TRUE(tutorial().Allows(Tutorial::Hold::kRunning));
    EXPECT_EQ(world().GetOutgoingCommands().size(), 0u);
}

// The sale, taught in the lesson before the second wave, is closed again while that wave runs and
// open before and after it.
TEST_F(ChapterThreeTest, TheSaleClosesWhileTheWaveOfItsLessonRuns)
{
    ASSERT_TRUE(PlayUntilStep(Tutorial::kF03Sale));
    EXPECT_TRUE(world().IsSlotEnabled(Player::kMenuSell));
    while (world().phase != kStateWave) {
        Act();
        world().Step();
    }
    const int32_t waveIndex = world().waveIndex;
    for (int32_t update = 0; tutorial().GetCurrentStep() != Tutorial::kF03Over; ++update) {
        ASSERT_LT(update, 2000);
        world().Step();
        ASSERT_FALSE(world().IsSlotEnabled(Player::kMenuSell)) << "update " << update << " of wave " << waveIndex;
    }
    world().Step();
    EXPECT_FALSE(world().IsSlotEnabled(Player::kMenuSell));
    EndWave();
    world().Step();
    EXPECT_TRUE(world().IsSlotEnabled(Player::kMenuSell));
    StartWave();
    world().Step();
    EXPECT_TRUE(world().IsSlotEnabled(Player::kMenuSell)) << "the wave after";
}

// A lesson whose text changes once met (the first wave's, the trap choice's) types its new text
// from the start, also where the two are as long (the pad's first wave): in both sets of texts.
TEST(TutorialTypewriterTest, ALessonsTextOnceMetIsTypedAnew)
{
    LoadTutorialTexts();
    for (const Input input : {Input::kKeyboard, Input::kPad}) {
        for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
            if (lesson.textOnceMet.empty()) continue;
            SCOPED_TRACE(testing::Message()
                         << NameOf(input) << ", chapter " << lesson.chapter << " step " << lesson.step);
            TutorialPlay play(static_cast<uint32_t>(lesson.chapter), input);
            ASSERT_TRUE(play.PlayUntilStep(lesson.step));
            for (int32_t update = 0; !play.tutorial().IsConditionMet(); ++update) {
                ASSERT_LT(update, 2000);
                play.Act();
                play.world().Step();
            }
            const auto set =
                input == Input::kPad ? TextTable::TutorialSet::Gamepad : TextTable::TutorialSet::KeyboardMouse;
            const std::u16string& once =
                TextTable::Instance().Get(TextTable::TutorialKey(set, lesson.chapter, lesson.textOnceMet));
            const std::u16string& shown = play.tutorial().GetShownText();
            EXPECT_LE(shown.size(), 1u) << RTS::Utf16ToUtf8String(shown);
            EXPECT_TRUE(once.starts_with(shown)) << RTS::Utf16ToUtf8String(shown);
            for (size_t update = 0; update < 3 * once.size(); ++update) play.world().Step();
            EXPECT_EQ(shown, once) << RTS::Utf16ToUtf8String(shown);
        }
    }
}

// A lesson begun while the stage still loaded, before the battle knew the player's input, shows
// the pad's text once the battle says the pad is in use, typed anew; and the keyboard's again.
TEST(TutorialTypewriterTest, ALessonsTextFollowsTheInputTheBattleLearnsLater)
{
    LoadTutorialTexts();
    for (const int32_t chapter : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "chapter " << chapter);
        TutorialPlay play(static_cast<uint32_t>(chapter), Input::kKeyboard);
        const Tutorial::Lesson& first = Tutorial::Lessons()[static_cast<size_t>(
            std::distance(Tutorial::Lessons().data(), &LessonOf(chapter, Tutorial::kOpening)) + 1)];
        ASSERT_TRUE(play.PlayUntilStep(first.step));
        for (int32_t update = 0; update < 100; ++update) play.world().Step();
        const auto text = [&](TextTable::TutorialSet set) {
            return TextTable::Instance().Get(TextTable::TutorialKey(set, chapter, first.text));
        };
        ASSERT_EQ(play.tutorial().GetFullText(), text(TextTable::TutorialSet::KeyboardMouse));
        for (const auto set : {TextTable::TutorialSet::Gamepad, TextTable::TutorialSet::KeyboardMouse}) {
            play.world().gamepadPrompt = set == TextTable::TutorialSet::Gamepad ? 1 : 0;
            play.world().Step();
            EXPECT_EQ(play.tutorial().GetFullText(), text(set));
            EXPECT_LE(play.tutorial().GetShownText().size(), 1u);
        }
    }
}

// The lessons that ask the player for something, each with its chapter and what it asks.
std::vector<const Tutorial::Lesson*> ActionLessons()
{
    std::vector<const Tutorial::Lesson*> lessons;
    for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
        if (lesson.ask != Tutorial::Ask::kRest && lesson.ask != Tutorial::Ask::kReading &&
            lesson.ask != Tutorial::Ask::kWaveOver) {
            lessons.push_back(&lesson);
        }
    }
    return lessons;
}

// What the player does from the frame a lesson's text begins counts, though the lesson moves on only
// after its wait: the action it asks for, made once, before the update that shows the text's first
// character or a quarter of a second in, passes every lesson that asks for one, with the keyboard
// and with the pad. (The attack lesson's key is made to matter: the menu stands on a trap slot.)
TEST(TutorialWatchTest, AnActionAsTheTextBeginsPassesTheLesson)
{
    LoadTutorialTexts();
    const std::vector<const Tutorial::Lesson*> lessons = ActionLessons();
    ASSERT_GE(lessons.size(), 15u);
    for (const Input input : {Input::kKeyboard, Input::kPad}) {
        for (const int32_t updatesIn : {0, Tutorial::kWait / 4}) {
            for (const Tutorial::Lesson* lesson : lessons) {
                SCOPED_TRACE(testing::Message() << NameOf(input) << ", " << updatesIn << " updates in, "
                                                << Describe(lesson->chapter, lesson->step));
                TutorialPlay play(static_cast<uint32_t>(lesson->chapter), input);
                ASSERT_TRUE(play.PlayUntilStep(lesson->step));
                play.LetGo();  // nothing of the lessons before lingers
                if (lesson->ask == Tutorial::Ask::kOnAttack) play.heroine.menuSlot = 1;
                for (int32_t update = 0; update < updatesIn; ++update) play.world().Step();
                play.Do(lesson->ask);
                play.world().Step();
                play.LetGo();  // the attack and the run were brief
                for (int32_t update = 0; update < lesson->waits * Tutorial::kWait; ++update) play.world().Step();
                EXPECT_TRUE(play.tutorial().IsConditionMet() || play.tutorial().GetPendingStep() == lesson->next);
            }
        }
    }
}

// What a lesson compares with the moment it began (where she stood and faced, the skills she asked
// for) is what the player did before it: done as the lesson before gives way, it does not pass the
// lesson, which stands until the player does it again.
TEST(TutorialWatchTest, WhatWasDoneBeforeTheLessonDoesNotPassIt)
{
    LoadTutorialTexts();
    for (const Tutorial::Lesson* lesson : ActionLessons()) {
        if (!Tutorial::NotesFirst(lesson->ask)) continue;
        SCOPED_TRACE(Describe(lesson->chapter, lesson->step));
        TutorialPlay play(static_cast<uint32_t>(lesson->chapter));
        Tutorial& tutorial = play.tutorial();
        // The update before the lesson is reached: while the one before gives way, or the opening's
        // last, which gives way at once.
        const bool first = LessonOf(lesson->chapter, Tutorial::kOpening).next == lesson->step;
        for (int32_t update = 0; tutorial.GetPendingStep() != lesson->step; ++update) {
            if (first && tutorial.GetCurrentStep() == Tutorial::kOpening && tutorial.GetCount() == Tutorial::kWait)
                break;
            ASSERT_LT(update, 20000);
            play.Act();
            play.world().Step();
        }
        play.Do(lesson->ask);
        play.world().Step();
        play.LetGo();
        play.RunUntilStep(lesson->step, 2 * Tutorial::kWait);
        ASSERT_EQ(tutorial.GetCurrentStep(), lesson->step);
        for (int32_t update = 0; update < (lesson->waits + 2) * Tutorial::kWait; ++update) play.world().Step();
        EXPECT_EQ(tutorial.GetCurrentStep(), lesson->step);
        EXPECT_FALSE(tutorial.IsConditionMet());
        // Done again, now that the lesson asks for it, it passes at once: its waits are over.
        play.Do(lesson->ask);
        play.world().Step();
        EXPECT_TRUE(tutorial.IsConditionMet() || tutorial.GetPendingStep() == lesson->next);
    }
}

// A trap that stands as a placement lesson comes passes it, however long before it was put: a
// player who spent the money on traps can buy no other.
TEST(TutorialWatchTest, ATrapStandingAsThePlacementLessonComesPassesIt)
{
    LoadTutorialTexts();
    for (const Tutorial::Lesson* lesson : ActionLessons()) {
        if (lesson->ask != Tutorial::Ask::kTrapPlaced) continue;
        SCOPED_TRACE(Describe(lesson->chapter, lesson->step));
        TutorialPlay play(static_cast<uint32_t>(lesson->chapter));
        for (int32_t update = 0; play.tutorial().GetPendingStep() != lesson->step; ++update) {
            ASSERT_LT(update, 20000);
            play.Act();
            play.world().Step();
        }
        play.PlaceTrap();
        play.RunUntilStep(lesson->step, 2 * Tutorial::kWait);
        ASSERT_EQ(play.tutorial().GetCurrentStep(), lesson->step);
        for (int32_t update = 0; update <= lesson->waits * Tutorial::kWait; ++update) play.world().Step();
        EXPECT_EQ(play.tutorial().GetPendingStep(), lesson->next);
    }
}

// A lesson whose text asks for a click or a key that does what it says only from one place of the
// battle menu (a click places a trap from a trap slot and attacks from the attack; 3, or the pad's
// R2, switches straight from the first trap slot) shows, while the menu stands elsewhere, its
// chapter's text that takes the menu there, and its own again once the menu is there.
TEST(TutorialWatchTest, ALessonSaysWhatTakesTheMenuWhereItsTextCanBeFollowed)
{
    LoadTutorialTexts();
    struct Case {
        int32_t chapter;
        Tutorial::Step step;
        int32_t menuSlot;
        std::u16string_view shown;  // the last part of the key of the text shown
        int32_t taken;              // where the key the lessons name takes the menu (1 or L2, 2 or R2)
    };
    constexpr Case kCases[] = {
        {1, Tutorial::kAttack, Player::kMenuAttack, u"03", Player::kMenuAttack},
        {1, Tutorial::kAttack, 1, u"12", Player::kMenuAttack},
        {1, Tutorial::kAttackTurned, Player::kMenuSell, u"12", Player::kMenuAttack},
        {1, Tutorial::kPlaceTrap, Player::kMenuAttack, u"08", 1},
        {1, Tutorial::kPlaceTrap, 1, u"10", 1},
        {1, Tutorial::kPlaceTrap, Player::kMenuSell, u"08", 1},
        {2, Tutorial::kF02SwitchTrap, Player::kMenuAttack, u"01", 1},
        {2, Tutorial::kF02SwitchTrap, 1, u"02", 1},
        {2, Tutorial::kF02SwitchTrap, 2, u"01", 1},
        {2, Tutorial::kF02SwitchTrap, 3, u"01", 1},
        {2, Tutorial::kF02PlaceTrap, Player::kMenuAttack, u"01", 1},
        {2, Tutorial::kF02PlaceTrap, 3, u"05", 1},
    };
    for (const Input input : {Input::kKeyboard, Input::kPad}) {
        const auto set = input == Input::kPad ? TextTable::TutorialSet::Gamepad : TextTable::TutorialSet::KeyboardMouse;
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message()
                         << NameOf(input) << ", " << Describe(c.chapter, c.step) << ", menu slot " << c.menuSlot);
            const auto text = [&](std::u16string_view key) {
                return TextTable::Instance().Get(TextTable::TutorialKey(set, c.chapter, key));
            };
            TutorialPlay play(static_cast<uint32_t>(c.chapter), input);
            play.heroine.menuSlot = c.menuSlot;
            play.tutorial().SetNextStep(c.step);
            ASSERT_LE(play.RunUntilStep(c.step), Tutorial::kWait + 1);
            play.world().Step();
            EXPECT_EQ(play.tutorial().GetFullText(), text(c.shown));
            EXPECT_FALSE(play.tutorial().IsConditionMet());
            play.heroine.menuSlot = c.taken;
            play.world().Step();
            EXPECT_EQ(play.tutorial().GetFullText(), text(LessonOf(c.chapter, c.step).text));
            EXPECT_LE(play.tutorial().GetShownText().size(), 1u);
        }
    }
}

// F02 on a new save: 2 as the choice lesson asks, then 3 (or the pad's R2 again) soon after: while
// the choice lesson still stands, as it gives way, or as the switch lesson's text shows. The switch
// counts, and the switch lesson passes with no other key.
TEST(TutorialWatchTest, ASwitchMadeAsTheSwitchLessonComesPassesIt)
{
    LoadTutorialTexts();
    struct Case {
        const char* when;
        bool (*now)(const Tutorial&);
    };
    const Case cases[] = {
        {"as the choice lesson stands", [](const Tutorial& tutorial) { return tutorial.IsConditionMet(); }},
        {"as the lesson changes",
         [](const Tutorial& tutorial) { return tutorial.GetPendingStep() == Tutorial::kF02SwitchTrap; }},
        {"as the switch lesson's text shows",
         [](const Tutorial& tutorial) {
             return tutorial.GetCurrentStep() == Tutorial::kF02SwitchTrap && tutorial.GetCount() == 10;
         }},
    };
    for (const Input input : {Input::kKeyboard, Input::kPad}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << NameOf(input) << ", " << c.when);
            TutorialPlay play(2, input);
            ASSERT_TRUE(play.PlayUntilStep(Tutorial::kF02ChooseTrap));
            play.ChooseTrapSlot(1);  // "2"
            for (int32_t update = 0; !c.now(play.tutorial()); ++update) {
                ASSERT_LT(update, 1000);
                play.world().Step();
            }
            play.ChooseTrapSlot(2);  // "3"
            EXPECT_LT(play.RunUntilStep(Tutorial::kF02TrapKinds, 6 * Tutorial::kWait), 6 * Tutorial::kWait);
        }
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

// The row of a skill's key in the key help names what the key does for the heroine in play: a
// spell for every heroine but the fairy trio, whose Sub1 passes control to the next fairy.
TEST(KeyHelpTest, EachHeroinesSkillRowsNameWhatHerKeysDo)
{
    struct Row {
        std::u16string_view keyboard, pad;
    };
    constexpr Row kSkillKeys[] = {{u"Q：", u"十字キー左："}, {u"E：", u"十字キー右："}, {u"Shift：", u"十字キー下："}};
    for (const KindRow& kind : kHeroineKinds) {
        auto stage = MakeStage({"......", "......", "......"});
        auto parameter = MakeSetups(1);
        const ClientWorldHolder holder(*stage, *parameter);
        World& world = *holder.world;
        const ReferencePtr<Player> heroine = world.GetGenerator()->clientHeroines.Create(kind.kind);
        ASSERT_TRUE(heroine) << int{kind.kind};
        if (heroine->excludedFromInput) continue;  // a fairy or a copy, never the player's own heroine
        heroine->playerNumber = 0;
        heroine->objectId = 1;
        world.AddObject(heroine.get(), 0);
        ASSERT_EQ(world.FindPlayer(0), heroine.get());
        const std::u16string_view actions[] = {kind.kind == KwM::Player::PlayerTressily::kKind ? u"交代" : u"スペル1",
                                               u"スペル2", u"ラストワード"};
        for (const int32_t prompt : {0, 1}) {
            world.gamepadPrompt = prompt;
            const std::u16string text = world.GetKeyHelpText();
            for (size_t skill = 0; skill < std::size(kSkillKeys); ++skill) {
                std::u16string row(prompt != 0 ? kSkillKeys[skill].pad : kSkillKeys[skill].keyboard);
                row.append(actions[skill]).append(u"\n");
                EXPECT_NE(text.find(row), std::u16string::npos)
                    << kind.clientClass << " prompt " << prompt << ": " << RTS::Utf16ToUtf8String(text);
            }
        }
    }
}

// A row that is not whole is named by its fault, which the build names beside its chapter and step.
TEST(TutorialChapterTest, ARowThatIsNotWholeIsNamedByItsFault)
{
    using Fault = Tutorial::RowFault;
    static constexpr Tutorial::Lesson kWhole[] = {
        {.step = Tutorial::kOpening,
         .chapter = 1,
         .silent = true,
         .waits = 1,
         .ask = Tutorial::Ask::kReading,
         .next = Tutorial::kWalk},
        {.step = Tutorial::kWalk,
         .chapter = 1,
         .text = u"01",
         .waits = 1,
         .ask = Tutorial::Ask::kWalk,
         .next = Tutorial::kChapter1Over},
        {.step = Tutorial::kChapter1Over, .chapter = 1, .silent = true, .ask = Tutorial::Ask::kRest},
    };
    struct Case {
        const char* what;
        void (*spoil)(Tutorial::Lesson&);
        Fault fault;
    };
    const Case cases[] = {
        {"whole", [](Tutorial::Lesson&) {}, Fault::kNone},
        {"no text for its band", [](Tutorial::Lesson& lesson) { lesson.text = {}; }, Fault::kNoText},
        {"a text but silent", [](Tutorial::Lesson& lesson) { lesson.silent = true; }, Fault::kSilentText},
        {"back to the opening", [](Tutorial::Lesson& lesson) { lesson.next = Tutorial::kOpening; },
         Fault::kNextNotLater},
        {"no next mid-chapter", [](Tutorial::Lesson& lesson) { lesson.next = Tutorial::kNone; }, Fault::kRest},
        {"resting mid-chapter", [](Tutorial::Lesson& lesson) { lesson.ask = Tutorial::Ask::kRest; }, Fault::kRest},
        {"the opening's step", [](Tutorial::Lesson& lesson) { lesson.step = Tutorial::kOpening; }, Fault::kOpening},
        {"a text once met but no wait", [](Tutorial::Lesson& lesson) { lesson.textOnceMet = u"02"; }, Fault::kOnceMet},
        {"compares with what it noted, with no wait", [](Tutorial::Lesson& lesson) { lesson.waits = 0; },
         Fault::kNoteNoWait},
        {"places a trap in a chapter that never chooses one",
         [](Tutorial::Lesson& lesson) { lesson.ask = Tutorial::Ask::kTrapPlaced; }, Fault::kNoMenuLesson},
        {"attacks in a chapter that never goes back to the attack",
         [](Tutorial::Lesson& lesson) { lesson.ask = Tutorial::Ask::kAttack; }, Fault::kNoMenuLesson},
    };
    for (const Case& c : cases) {
        Tutorial::Lesson lessons[std::size(kWhole)];
        std::copy(std::begin(kWhole), std::end(kWhole), lessons);
        c.spoil(lessons[1]);
        EXPECT_EQ(Tutorial::FaultOf(lessons, 1), c.fault) << c.what;
    }
    const auto table = Tutorial::Lessons();
    for (size_t row = 0; row < table.size(); ++row) {
        EXPECT_EQ(Tutorial::FaultOf(table, row), Fault::kNone)
            << "chapter " << table[row].chapter << " step " << table[row].step;
    }
}

}  // namespace
}  // namespace KwM::Game
