#include <gtest/gtest.h>

#include <vector>

#include "MinimapFixtures.h"
#include "ServerWorldFixtures.h"
#include "TutorialFixtures.h"
#include "model/client/Minimap.h"
#include "model/client/Player.h"
#include "model/client/Tutorial.h"
#include "model/testing/LocalGame.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The offline tutorial stage F01 played through the harness by a player following the lessons
// with her real heroine.
struct TutorialLocalGameTest : ::testing::Test {
    bool textsLoaded = (LoadTutorialTexts(), true);  // before the world's first lookup
    LocalGame game{KW_DEMO_DATA_DIR, StageId(u'F', 1)};
    World& client = game.Client();

    void SetUp() override
    {
        ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
        ASSERT_NE(client.tutorial, nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return client.FindPlayer(0) != nullptr; }, 60));
    }

    Tutorial& tutorial() const { return *client.tutorial; }

    // The input of one update for the lesson shown, given to the heroine before the step.
    void Act(int32_t update)
    {
        Player& heroine = *client.FindPlayer(0);
        const float turn = update % 2 ? 1.0f : -1.0f;
        switch (tutorial().GetCurrentStep()) {
        case 2: heroine.MoveByInput(1.0f, 0.0f); break;
        case 3: heroine.Aim(turn, 0.0f); break;
        case 4: heroine.OnSkillInput(0); break;
        case 5:
            heroine.Aim(0.0f, turn);
            heroine.OnSkillInput(0);
            break;
        case 7:
            if (tutorial().IsStartPermitted() && update % 10 == 0) client.SendStarting();
            break;
        default: break;
        }
        if (client.phase == kStateConversation && update % 10 == 0) client.SendEndConversation();
    }
};

TEST_F(TutorialLocalGameTest, FollowedLessonsTakeChapterOneIntoItsFirstWave)
{
    struct Permission {
        int32_t step;
        bool startPermitted, freeInput;
        bool operator==(const Permission&) const = default;
    };
    std::vector<int32_t> steps;
    std::vector<Permission> permissions{{1, false, false}};
    for (int32_t update = 0; update < 5000 && tutorial().GetCurrentStep() != 8; ++update) {
        const int32_t step = tutorial().GetCurrentStep();
        if (step != 0 && (steps.empty() || steps.back() != step)) steps.push_back(step);
        Act(update);
        game.Step();
        const Permission now{step, tutorial().IsStartPermitted(), tutorial().IsFreeInput()};
        if (now.startPermitted != permissions.back().startPermitted || now.freeInput != permissions.back().freeInput) {
            permissions.push_back(now);
        }
    }
    steps.push_back(tutorial().GetCurrentStep());
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The start is granted in 7; the server's wave follows the player's start.
    EXPECT_EQ(permissions, (std::vector<Permission>{{1, false, false}, {7, true, false}}));
    game.Step();
    EXPECT_FALSE(tutorial().IsStartPermitted());
    EXPECT_EQ(game.Server().gameState, kStateWave);
}

TEST_F(TutorialLocalGameTest, MinimapOfTheStageMatchesItsGolden)
{
    Player& heroine = *client.FindPlayer(0);
    heroine.SetPosition(8.5f * 32.0f, 0.0f, 4.5f * 32.0f);
    client.minimap->UpdateMarkers();
    EXPECT_EQ(Fingerprint(client.minimap->GetPicture()), kTutorialStageGolden)
        << std::hex << Fingerprint(client.minimap->GetPicture());
}

}  // namespace
}  // namespace KwM::Game
