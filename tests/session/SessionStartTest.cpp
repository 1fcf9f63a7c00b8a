#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "StderrCapture.h"
#include "data/SaveData.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "model/demo/StageScene.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/StandInKinds.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"

namespace KwM::Scenes {
namespace {

// Stands in for the server world until the session start meets the real one: clears after a while.
struct CountingGame : ServerGame {
    explicit CountingGame(std::atomic<int>& updates) : updates(updates) {}
    void Update(const Game::CommandList&) override { ++updates; }
    void CollectStateCommands(Game::CommandList&) override {}
    Game::GameState GetPhase() const override
    {
        return updates.load() >= kClearedAfter ? Game::kStateCleared : Game::kStateWave;
    }
    void Finalize() override {}

    static constexpr int kClearedAfter = 30;
    std::atomic<int>& updates;
};

class SessionStartTest : public ::testing::Test {
protected:
    SessionStartTest()
    {
        SaveData::Instance().SetPath((std::filesystem::temp_directory_path() /
                                      ("SessionStartTest" + std::to_string(::getpid()) + ".dat"))
                                         .string());
        CurrentStageInPlay() = {u'F', 2, 1, false};
    }
    ~SessionStartTest() override
    {
        ShutdownSessions();
        Game::Common::StageCallback::SetCurrent(nullptr);
        SetServerGameMaker(nullptr);
        SetOfflineStartLimit(kOfflineStartLimit);
        std::filesystem::remove(SaveData::Instance().Path());
    }

    void UseStageFile(const std::filesystem::path& file)
    {
        auto loaders = std::make_shared<Game::Common::StageCallback>();
        loaders->loadStage = [file](std::vector<uint8_t>& bytes, uint32_t) {
            std::ifstream in(file, std::ios::binary);
            if (!in) return false;
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return true;
        };
        Game::Common::StageCallback::SetCurrent(loaders);
        SetServerGameMaker([this](const ServerGameStart&, std::string&) {
            ++builds;
            return std::make_unique<CountingGame>(updates);
        });
    }

    // The real server world with the game's own kinds, on the generated stage F02; the kinds read
    // their values from the demo data, as the game's do from its packages.
    void UseDemoServerWorldsOnF02()
    {
        ASSERT_TRUE(Game::Demo::LoadDemoParameters(KW_DEMO_DATA_DIR));
        UseStageFile(std::filesystem::path(KW_DEMO_DATA_DIR) / "Stage" / "StageF02.dat");
        SetServerGameMaker(MakeSWorldGameMaker());
    }

    std::atomic<int> updates{0};
    std::atomic<int> builds{0};
};

TEST_F(SessionStartTest, OfflineSessionRunsAGeneratedStageThroughItsStatesAndShutsDown)
{
    UseStageFile(std::filesystem::path(KW_DEMO_DATA_DIR) / "Stage" / "StageF02.dat");
    ASSERT_TRUE(StartOfflineSession());
    SceneGameClient* session = GetOfflineSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(StartOfflineSession());  // the running one is left alone
    EXPECT_EQ(GetOfflineSession(), session);
    EXPECT_FALSE(IsOnlineOnly());
    ASSERT_NE(session->GetWorld(), nullptr);
    EXPECT_EQ(session->GetState(), kClientInGame);
    EXPECT_EQ(session->GetRoom().members.size(), 1u);

    bool sawRunning = false;
    bool backInLobby = false;
    for (int step = 0; step < 600; ++step) {
        session->Update();
        const auto serverState = session->GetServer()->GetState();
        sawRunning |= serverState == SceneGameServer::kRunning;
        backInLobby |= sawRunning && serverState == SceneGameServer::kLobby;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    EXPECT_EQ(builds.load(), 1);
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(backInLobby);  // cleared, 60 ticks of end countdown, torn down
    EXPECT_GE(updates.load(), CountingGame::kClearedAfter + SceneGameServer::kEndCountdown - 1);

    ShutdownSessions();
    EXPECT_EQ(GetOfflineSession(), nullptr);
}

// The player's traps reach the game as the save chose them; a slot whose trap the save has not
// unlocked (a damaged or edited save) goes empty, as only this peer knows what it has unlocked.
TEST_F(SessionStartTest, TheGameGetsTheLoadoutsTrapsThatTheSaveUnlocked)
{
    StderrCapture warnings;
    UseStageFile(std::filesystem::path(KW_DEMO_DATA_DIR) / "Stage" / "StageF02.dat");
    SaveData& save = SaveData::Instance();
    save.unlockedTraps = {2, 3};
    save.trapLoadout = {3, 19, 5, 2};
    ASSERT_TRUE(StartOfflineSession());
    const auto setups = GetOfflineSession()->GetServer()->GetRoom().parameter->setups;
    save.Reset();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].trapIds, (std::array<uint8_t, Game::Common::kTrapSlotCount>{3, 0, 0, 2}));
    EXPECT_TRUE(warnings.Told("of the loadout is not unlocked")) << warnings.Said();
}

TEST_F(SessionStartTest, OfflineSessionStepsTheServerWorldOfAGeneratedStage)
{
    UseDemoServerWorldsOnF02();
    ASSERT_TRUE(StartOfflineSession());
    SceneGameClient* session = GetOfflineSession();
    for (int step = 0; step < 600; ++step) {
        session->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(session->GetServer()->GetState(), SceneGameServer::kRunning);
    EXPECT_TRUE(session->GetStartError().empty());
    ShutdownSessions();
    EXPECT_EQ(GetOfflineSession(), nullptr);
}

TEST_F(SessionStartTest, OfflineSessionPlaysAGeneratedStageToItsResultInTheClientWorld)
{
    UseDemoServerWorldsOnF02();
    ASSERT_TRUE(StartOfflineSession());
    SceneGameClient* session = GetOfflineSession();
    Game::World* world = session->GetWorld();
    ASSERT_NE(world, nullptr);
    // Kinds without a client class of their own yet are mirrored by stand-ins.
    Game::Testing::RegisterStandInKinds(*world->GetGenerator());
    world->tutorial = nullptr;  // its lessons would hold the waves back from a player who skips them
    int results = 0;
    bool cleared = false;
    Game::Testing::Fill(world->callbacks.stageResult, [&](Game::Common::StageResult result) {
        ++results;
        cleared = result.cleared;
    });
    const int32_t startMoney = world->GetField(0)->money;
    bool moneyMoved = false;
    bool sawEnemies = false;
    size_t mostPending = 0;
    uint8_t phase = world->phase;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (results == 0 && std::chrono::steady_clock::now() < deadline) {
        session->Update();
        mostPending = std::max(mostPending, session->PendingServerBatches());
        moneyMoved |= world->GetField(0)->money != startMoney;
        sawEnemies |= !world->GetField(0)->Group(Game::kObjectEnemy).empty();
        if (world->phase != phase) {
            phase = world->phase;
            // The player skips each conversation and starts each wave at once.
            if (phase == Game::kStateConversation) world->SendEndConversation();
            if (phase == Game::kStatePreparation) world->SendStarting();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(world->phase == Game::kStateCleared || world->phase == Game::kStateFailed);
    EXPECT_TRUE(moneyMoved);  // the field's money follows the server's
    EXPECT_TRUE(sawEnemies);  // and the server's enemies have mirrors
    EXPECT_EQ(mostPending, 0u);  // every batch is applied within the update it arrives in
    EXPECT_TRUE(session->GetStartError().empty());
    ShutdownSessions();
}

TEST_F(SessionStartTest, TheOfflineGameTakesTheDebugCommands)
{
    UseDemoServerWorldsOnF02();
    ASSERT_TRUE(StartOfflineSession());
    SceneGameClient* session = GetOfflineSession();
    Game::World* world = session->GetWorld();
    Game::Testing::RegisterStandInKinds(*world->GetGenerator());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (world->GetSpellGauge(0, 0) < 400 && std::chrono::steady_clock::now() < deadline) {
        world->SendCommand(MakeReference<Game::Command_C2S_Cheat_Full>());
        session->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(world->GetSpellGauge(0, 0), 400);
    ShutdownSessions();
}

TEST_F(SessionStartTest, MissingStageFileFailsTheStartInsteadOfWaiting)
{
    StderrCapture warnings;
    UseStageFile(std::filesystem::path(KW_DEMO_DATA_DIR) / "Stage" / "NoSuchStage.dat");
    EXPECT_FALSE(StartOfflineSession());
    EXPECT_EQ(GetOfflineSession(), nullptr);
    EXPECT_EQ(builds.load(), 0);
    EXPECT_TRUE(warnings.Told("no stage file for stage")) << warnings.Said();
}

// A start that would succeed, given no time at all: the wait ends with the limit and leaves no session.
TEST_F(SessionStartTest, AStartThatOutlastsTheLimitFailsAndLeavesNoSession)
{
    StderrCapture warnings;
    UseDemoServerWorldsOnF02();
    SetOfflineStartLimit(std::chrono::milliseconds(0));
    EXPECT_FALSE(StartOfflineSession());
    EXPECT_EQ(GetOfflineSession(), nullptr);
    SetOfflineStartLimit(kOfflineStartLimit);
    EXPECT_TRUE(StartOfflineSession());
    EXPECT_TRUE(warnings.Told("the offline game did not start in time")) << warnings.Said();
}

TEST_F(SessionStartTest, ShutdownWithoutSessionsDoesNothing)
{
    ShutdownSessions();
    EXPECT_EQ(GetOfflineSession(), nullptr);
    EXPECT_EQ(GetOnlineSession(), nullptr);
}

}  // namespace
}  // namespace KwM::Scenes
