#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/Battle.h"
#include "battle/BattleExits.h"
#include "battle/BattleHud.h"
#include "data/SaveData.h"
#include "engine/EngineTestSupport.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/stage/StageCallback.h"
#include "model/testing/StandInKinds.h"
#include "services/InputDoor.h"
#include "session/SessionSlots.h"
#include "session/testing/HostedRoom.h"

namespace Kw::Game::test {

// A HUD that writes down what the battle shows on it, one line each ("star -1 lit", "score 120",
// "prompt", "cut-in 21", "marker 875 307 120", ...), and makes plain pause and cut-in layers.
class RecordingHud : public BattleHud {
public:
    void SetCombo(int32_t comboCount) override { Note("combo " + std::to_string(comboCount)); }
    void ShowLifeDamage() override { Note("life damage"); }
    void ShowWin() override { Note("win"); }
    void ShowLose() override { Note("lose"); }
    void ShowResultStar(int32_t positionIndex, bool lit) override
    {
        Note("star " + std::to_string(positionIndex) + (lit ? " lit" : " unlit"));
    }
    void ShowResultScore(int32_t score) override { Note("score " + std::to_string(score)); }
    void ShowReturnPrompt() override { Note("prompt"); }
    void ClearTutorialMarkers() override { Note("markers cleared"); }
    void AddTutorialMarker(int32_t x, int32_t y, float size) override
    {
        Note("marker " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(static_cast<int>(size)));
    }
    std::shared_ptr<Kw::Scenes::SceneInputLayer> MakePauseLayer() override
    {
        ++pauseLayersMade;
        return std::make_shared<Kw::Scenes::SceneInputLayer>();
    }
    // A plain layer: it stays until it is disposed.
    std::shared_ptr<eng::Layer2D> MakeBossCutinLayer(KwM::Game::Enemy& boss) override
    {
        Note("cut-in " + std::to_string(boss.GetEnemyKind()));
        return eng::MakeLayer2D();
    }

    bool Showed(const std::string& line) const { return std::find(shown.begin(), shown.end(), line) != shown.end(); }

    std::vector<std::string> shown;
    int pauseLayersMade = 0;

private:
    void Note(std::string line) { shown.push_back(std::move(line)); }
};

// The battle with the recording HUD.
class TestBattle : public Battle {
public:
    using Battle::Battle;

    std::shared_ptr<RecordingHud> hud = std::make_shared<RecordingHud>();

protected:
    std::shared_ptr<BattleHud> MakeHudLayer() override { return hud; }
};

// A step clock that runs exactly one step a frame.
inline StepClock OneStepAFrame()
{
    auto now = std::make_shared<uint64_t>(0);
    return StepClock([now] { return *now += 16'667; });
}

// The engine on its headless core with the demo data mounted and the game's makers installed as the
// executable installs them, except that every way out of the battle is written down; an offline
// game of a demo stage started as the stage select starts one, and its battle made current.
class BattleTest : public eng::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR)));
        ASSERT_TRUE(KwM::Scenes::Testing::PrepareDemoData(KW_DEMO_DATA_DIR));
        KwM::Game::Common::StageCallback::SetCurrent(KwM::Scenes::Testing::StageFilesUnder(KW_DEMO_DATA_DIR));
        KwM::Scenes::SetServerGameMaker(KwM::Scenes::Testing::DemoServerGames());
        KwM::Scenes::SetClientKindsMaker(KwM::Game::Testing::RegisterStandInKinds);
        const auto exit = [this](const char* name) -> SceneMaker {
            return [this, name] {
                exits.push_back(name);
                return std::make_shared<eng::test::RecordingScene>(name);
            };
        };
        SetBattleExits({exit("stage select"), exit("credits"), exit("disconnected"), exit("online room"), {}});
        InputDoor::ForgetGamepad();
    }
    void TearDown() override
    {
        battle.reset();
        EngineTest::TearDown();
        KwM::Scenes::ShutdownSessions();
        SetBattleExits({});
        KwM::Scenes::SetClientKindsMaker(nullptr);
        KwM::Scenes::SetServerGameMaker(nullptr);
        KwM::Game::Common::StageCallback::SetCurrent(nullptr);
        std::filesystem::remove(SaveData::Instance().Path());
        InputDoor::ForgetGamepad();
    }

    // Starts the offline game of the stage with Tavel, a floor trap and a tower, as the stage
    // select does.
    static bool StartGame(char16_t route, int32_t chapter, int32_t difficulty)
    {
        SaveData& save = SaveData::Instance();
        save.selectedHeroine = 0;
        save.unlockedTraps = {2, 3};
        save.trapLoadout = {2, 3, 0, 0};
        save.selectedRoute = route;
        save.selectedChapter = chapter;
        save.selectedDifficulty = difficulty;
        KwM::Scenes::CurrentStageInPlay() = {route, chapter, difficulty, false};
        return KwM::Scenes::StartOfflineSession();
    }

    // The battle of the offline game, current and set up, stepping once a frame.
    void ShowBattle()
    {
        battle = std::make_shared<TestBattle>(*KwM::Scenes::GetOfflineSession());
        battle->SetStepClock(OneStepAFrame());
        eng::Engine::ChangeScene(battle, true);
        Frame();
        Frame();
    }

    // Frames until the condition holds (true) or the seconds have passed (false); the host's
    // server steps in real time on its own thread.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 5.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // A key pushed in one frame and let go in the next.
    static void PressKey(eng::core::Keys key)
    {
        Recorder()->SetKey(key, true);
        Frame();
        Recorder()->SetKey(key, false);
        Frame();
    }

    static eng::core::Recorder* Recorder() { return eng::Engine::GetCore()->GetRecorder(); }
    KwM::Game::World& World() const { return *battle->GetFieldWorld(); }
    KwM::Game::Player* Heroine() const { return World().FindPlayer(World().localPlayerNumber); }

    std::shared_ptr<TestBattle> battle;
    std::vector<std::string> exits;
};

}  // namespace Kw::Game::test
