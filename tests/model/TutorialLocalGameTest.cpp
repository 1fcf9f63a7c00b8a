#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MinimapFixtures.h"
#include "ServerWorldFixtures.h"
#include "TutorialFixtures.h"
#include "model/client/Minimap.h"
#include "model/client/Player.h"
#include "model/client/Tutorial.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "model/testing/LocalGame.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

template <class Group>
int32_t Standing(const Group& group)
{
    return static_cast<int32_t>(std::count_if(group.begin(), group.end(), [](const auto& object) { return object; }));
}

// The offline tutorial stage F01 played through the harness by a player following the lessons
// with her real heroine, on its first play unless the setup says otherwise.
struct TutorialLocalGameTest : ::testing::Test {
    explicit TutorialLocalGameTest(const Demo::SceneSetup& setup = {.clearedBefore = false})
        : game(KW_DEMO_DATA_DIR, StageId(u'F', 1), setup)
    {}

    bool textsLoaded = (LoadTutorialTexts(), true);  // before the world's first lookup
    LocalGame game;
    World& client = game.Client();
    int32_t trapPlacedIn = Tutorial::kNone;  // the step of the lesson the last trap was placed for

    void SetUp() override
    {
        ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
        ASSERT_NE(client.tutorial, nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return client.FindPlayer(0) != nullptr; }, 60));
    }

    Tutorial& tutorial() const { return *client.tutorial; }

    // The input of one update for what the lesson shown asks, given to the heroine before the step.
    void Act(int32_t update)
    {
        Player& heroine = *client.FindPlayer(0);
        const float turn = update % 2 ? 1.0f : -1.0f;
        const bool everyTenth = update % 10 == 0;
        const int32_t step = tutorial().GetCurrentStep();
        const Tutorial::Ask ask = step == Tutorial::kNone
                                      ? Tutorial::Ask::kReading
                                      : LessonOf(tutorial().GetKind(), static_cast<Tutorial::Step>(step)).ask;
        switch (ask) {
        case Tutorial::Ask::kRest:
        case Tutorial::Ask::kReading:
        case Tutorial::Ask::kWaveOver: break;
        case Tutorial::Ask::kWalk: heroine.MoveByInput(1.0f, 0.0f); break;
        case Tutorial::Ask::kTurn: heroine.Aim(turn, 0.0f); break;
        case Tutorial::Ask::kFaceAlongX: heroine.Aim(-1.0f, 0.0f); break;
        case Tutorial::Ask::kAttack: heroine.OnSkillInput(0); break;
        case Tutorial::Ask::kAttackTurned:
            heroine.Aim(0.0f, turn);
            heroine.OnSkillInput(0);
            break;
        case Tutorial::Ask::kWave:
            if (client.phase == kStatePreparation && everyTenth) client.SendStarting();
            break;
        case Tutorial::Ask::kTrapSlot: heroine.SelectTrapSlot(1); break;
        case Tutorial::Ask::kOnAttack: heroine.SelectTrapSlot(Player::kMenuAttack); break;
        case Tutorial::Ask::kTrapSwitch:
            if (everyTenth) heroine.SelectTrapSlot(heroine.menuSlot == 1 ? 2 : 1);
            break;
        case Tutorial::Ask::kTrapPlaced:
            if (trapPlacedIn != step) PlaceTrap();
            trapPlacedIn = step;
            break;
        case Tutorial::Ask::kSub1: CastSkill(heroine, 1); break;
        case Tutorial::Ask::kSub2: CastSkill(heroine, 2); break;
        case Tutorial::Ask::kSpell: CastSkill(heroine, 3); break;
        case Tutorial::Ask::kRun: heroine.OnHoldButton(); break;
        }
        if (client.phase == kStateConversation && everyTenth) client.SendEndConversation();
    }

    // Sub1, Sub2 or the Spell, from the attack.
    static void CastSkill(Player& heroine, int32_t type)
    {
        heroine.SelectTrapSlot(Player::kMenuAttack);
        heroine.OnSkillInput(type);
    }

    // Trap slot 0 (a floor) placed on the first free tile of the ground, row by row.
    void PlaceTrap()
    {
        const ReferencePtr<Trap> prototype = client.MakeTrapPrototype(0, 0);
        ASSERT_TRUE(prototype);
        for (float y = 16.0f; y < 16.0f * 32.0f; y += 32.0f) {
            for (float x = 16.0f; x < 16.0f * 32.0f; x += 32.0f) {
                if (client.CanPlaceTrap(*prototype, x, y)) {
                    EXPECT_TRUE(client.AddTrap(0, 0, x, y, 1.0f, 0.0f));
                    return;
                }
            }
        }
        ADD_FAILURE() << "no place for the trap";
    }
};

TEST_F(TutorialLocalGameTest, FollowedLessonsTakeChapterOneThroughItsThreeWaves)
{
    const ChapterOneRun run = RunChapterOne(tutorial(), 30000, [&](int32_t update) {
        Act(update);
        game.Step();
    });
    ExpectEveryLessonInTurn(run);
    // The trap of the trap lesson stands in both worlds, and the last wave runs.
    EXPECT_EQ(Standing(game.Server().GetField(0)->Group(kObjectTrap)), 1);
    EXPECT_EQ(Standing(client.GetField(0)->Group(kObjectTrap)), 1);
    EXPECT_EQ(game.Server().gameState, kStateWave);
}

// A player who also presses, in every update, every control that a later lesson teaches: the start
// of the waves, a trap slot, a skill, the run button. None of them acts before its lesson (no wave
// starts, the menu stays on the attack, no skill starts or counts as pressed, she never runs), so
// each lesson still passes by its own action, in the same order as for the player who follows them.
TEST_F(TutorialLocalGameTest, ControlsPressedBeforeTheirLessonsDoNothing)
{
    constexpr Tutorial::Step kSkillLessons[] = {Tutorial::kSpell1, Tutorial::kSpell2, Tutorial::kLastWord};
    Tutorial::Step lesson = Tutorial::kOpening;
    std::string firstFault;
    const auto fault = [&](const char* what) {
        if (firstFault.empty()) firstFault = std::string(what) + " in step " + std::to_string(lesson);
    };
    const ChapterOneRun run = RunChapterOne(tutorial(), 30000, [&](int32_t update) {
        if (tutorial().GetCurrentStep() != Tutorial::kNone) lesson = tutorial().GetCurrentStep();
        Player& heroine = *client.FindPlayer(0);
        const uint8_t phase = client.phase;
        client.SendStarting();
        if (lesson < Tutorial::kChooseTrap) heroine.SelectTrapSlot(1 + update % 4);
        const int32_t skill = 1 + update % 3;
        if (lesson < kSkillLessons[skill - 1]) heroine.OnSkillInput(skill);
        if (lesson < Tutorial::kRun) heroine.OnHoldButton();
        Act(update);
        game.Step();
        const bool waveLesson =
            lesson == Tutorial::kFirstWave || lesson == Tutorial::kSecondWave || lesson == Tutorial::kLastWave;
        if (phase != kStateWave && client.phase == kStateWave && !waveLesson) fault("a wave started");
        if (lesson < Tutorial::kChooseTrap && heroine.menuSlot != Player::kMenuAttack) fault("a trap slot opened");
        for (int32_t type = 1; type <= 3; ++type) {
            if (lesson < kSkillLessons[type - 1] && heroine.lastRequestedSkill == type) fault("a skill counted");
        }
        if (lesson < Tutorial::kSpell1 && heroine.mp != heroine.maxMp) fault("MP was spent");
        if (lesson < Tutorial::kRun && !heroine.AimedLastStep()) fault("she ran");
    });
    EXPECT_EQ(firstFault, "");
    ExpectEveryLessonInTurn(run);
}

// A quick player who beats the first two waves the moment they start and presses G all the while
// still meets every lesson in turn: no wave starts before the next wave lesson lets it, however soon
// the one before was over. (The last wave is left to run: beaten, it ends the stage.)
TEST_F(TutorialLocalGameTest, AQuickPlayerWhoBeatsTheWavesAtOnceMeetsEveryLesson)
{
    int32_t beaten = 0;
    const ChapterOneRun run = RunChapterOne(tutorial(), 30000, [&](int32_t update) {
        client.SendStarting();
        if (client.phase == kStateWave && client.waveIndex == beaten && beaten < 2) {
            client.SendCommand(MakeReference<Command_C2S_Cheat_EndWave>());
            ++beaten;
        }
        Act(update);
        game.Step();
    });
    EXPECT_EQ(beaten, 2);
    ExpectEveryLessonInTurn(run);
}

// The fairy trio attacks through its steered child, which the attack lessons see. A player of the
// trio meets every lesson (a replay of the cleared chapter: a first play is the stage's heroine's).
struct TutorialTrioTest : TutorialLocalGameTest {
    TutorialTrioTest() : TutorialLocalGameTest({.heroines = {11}, .clearedBefore = true}) {}
};

TEST_F(TutorialTrioTest, TheTriosPlayerMeetsEveryLesson)
{
    ASSERT_EQ(client.FindPlayer(0)->GetPlayerKind(), 11);
    std::vector<int32_t> lessons{Tutorial::kOpening};
    Testing::Fill(tutorial().onStateChanged, [&](Tutorial::Step step) { lessons.push_back(step); });
    // The children beat the last wave soon: the stage may end while the last lesson is pending, so
    // the lessons are those the tutorial asked for.
    for (int32_t update = 0; update < 30000 && lessons.back() != Tutorial::kChapter1Over; ++update) {
        Act(update);
        game.Step();
    }
    EXPECT_EQ(lessons, LessonsOfChapter(1));
}

TEST_F(TutorialLocalGameTest, MinimapOfTheStageMatchesItsGolden)
{
    Player& heroine = *client.FindPlayer(0);
    Placing::At(heroine, 8.5f * 32.0f, 0.0f, 4.5f * 32.0f);
    client.minimap->UpdateMarkers();
    EXPECT_EQ(Fingerprint(client.minimap->GetPicture()), kTutorialStageGolden)
        << std::hex << Fingerprint(client.minimap->GetPicture());
}

}  // namespace
}  // namespace KwM::Game
