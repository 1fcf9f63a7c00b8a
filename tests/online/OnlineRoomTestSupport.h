#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "menu/FrontEndScenes.h"
#include "menu/MenuTestSupport.h"
#include "menu/StageSelectTestSupport.h"
#include "online/OnlineRoom.h"
#include "session/SessionSlots.h"
#include "session/network/Client.h"
#include "session/testing/GameWitness.h"
#include "session/testing/HostedRoom.h"
#include "session/testing/LocalRoom.h"

namespace OnlineRoomTest {

using KwM::Scenes::SceneGameClient;

// The game's shell on the headless core with a room in this process: a host session that the test
// drives (its server ticks once a frame) and the process's online session as the guest, both in
// the room before the room scene opens.
class RoomFixture : public MenuTest::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        Network::SetOnlineClientMaker([room = room] { return room->MakeClient(); });
        Kw::Scenes::SetOnlineLoungeMaker([] { return std::make_shared<eng::Scene>(); });
    }
    void TearDown() override
    {
        MenuFixture::TearDown();
        KwM::Scenes::ShutdownSessions();
        if (host) {
            host->Close();
        }
        Network::SetOnlineClientMaker({});
    }

    // Both sessions in the room, and the room scene set up on the guest's side.
    std::shared_ptr<Kw::Scenes::OnlineRoom> EnterRoom()
    {
        StartOnPlainScene();
        MenuTest::LoadDemoTexts();
        if (!KwM::Scenes::Testing::PrepareDemoData(KW_DEMO_DATA_DIR)) {
            ADD_FAILURE() << "no demo data";
            return nullptr;
        }
        SceneGameClient::Settings settings;
        settings.makeTransport = [room = room] { return room->MakeClient(); };
        settings.serverThread = false;
        settings.stageLoaders = hostStages;
        host = KwM::Scenes::Testing::StartDemoSession(std::move(settings), KW_DEMO_DATA_DIR, witness, true);
        if (!KwM::Scenes::StartOnlineSession()) {
            ADD_FAILURE() << "the online session did not start";
            return nullptr;
        }
        Guest().Update();
        if (!Guest().JoinRoom(u"room")) {
            ADD_FAILURE() << "the guest could not join";
            return nullptr;
        }
        for (int frame = 0; frame < 10 && Guest().GetState() != KwM::Scenes::kClientInRoom; ++frame) {
            HostFrame();
            Guest().Update();
        }
        if (Guest().GetState() != KwM::Scenes::kClientInRoom) {
            ADD_FAILURE() << "the guest is not in the room";
            return nullptr;
        }
        return ChangeToRoom();
    }

    // A new room scene, as the lounge and the battle make it.
    std::shared_ptr<Kw::Scenes::OnlineRoom> ChangeToRoom()
    {
        scene = std::static_pointer_cast<Kw::Scenes::OnlineRoom>(Kw::Scenes::OnlineRoomMaker()());
        eng::Engine::ChangeScene(scene, true);
        Frames(2);
        TakePlays();
        return scene;
    }

    SceneGameClient& Guest() const { return *KwM::Scenes::GetOnlineSession(); }
    Kw::Scenes::OnlineRoom_Layer& Layer() const { return *scene->GetLayer(); }

    // One frame of the host (its server's tick, then its session), then one of the game.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            HostFrame();
            Frame();
        }
    }
    void HostFrame()
    {
        if (host && host->GetServer() != nullptr) {
            host->GetServer()->Tick();
        }
        if (host) {
            host->Update();
        }
    }
    // A key pushed in one frame and let go in the next, with the host running alongside.
    void PressRoomKey(MenuTest::Keys key)
    {
        Recorder().SetKey(key, true);
        Frames(1);
        Recorder().SetKey(key, false);
        Frames(1);
    }
    // Ready from both members: the host's wish and the guest's Enter.
    void BothReady()
    {
        host->SendReady();
        PressRoomKey(MenuTest::Keys::Enter);
        Frames(2);
    }
    // Whether the room scene has been changed away from (to the lounge, the loading scene...).
    bool Left() const
    {
        const auto next = eng::Engine::GetNextScene();
        return eng::Engine::GetCurrentScene() != scene || (next != nullptr && next != scene);
    }

    std::shared_ptr<KwM::Scenes::Testing::LocalRoom> room = KwM::Scenes::Testing::LocalRoom::Make();
    KwM::Scenes::Testing::GameWitness witness;
    std::unique_ptr<SceneGameClient> host;
    // The host's stage files, when not the demo data's own.
    std::shared_ptr<KwM::Game::Common::StageCallback> hostStages;
    std::shared_ptr<Kw::Scenes::OnlineRoom> scene;
};

}  // namespace OnlineRoomTest
