#include "session/testing/HostedRoom.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "data/FileBytes.h"
#include "data/SaveData.h"
#include "model/common/DataFileNames.h"
#include "model/demo/StageScene.h"
#include "model/testing/StandInKinds.h"
#include "session/SWorldGame.h"

namespace KwM::Scenes::Testing {

namespace {

// Outstanding model references beyond which a run counts as leaking: a game of the demo stages
// holds a few thousand.
constexpr int32_t kMaxReferences = 200'000;
constexpr size_t kMaxWaitingEvents = 100'000;
// Frames without a game after which the host starts one.
constexpr int kIdleFramesBeforeStart = 30;

// The save file of this process's demo sessions, in the temporary folder, removed when the process
// ends so that test runs leave nothing behind.
class ScratchSaveFile {
public:
    ScratchSaveFile()
        : path(std::filesystem::temp_directory_path() / ("HostedRoom" + std::to_string(::getpid()) + ".dat"))
    {}
    ~ScratchSaveFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    ScratchSaveFile(const ScratchSaveFile&) = delete;
    ScratchSaveFile& operator=(const ScratchSaveFile&) = delete;

    const std::filesystem::path path;
};

}  // namespace

std::shared_ptr<Game::Common::StageCallback> StageFilesUnder(const std::string& dataDirectory)
{
    auto loaders = std::make_shared<Game::Common::StageCallback>();
    loaders->loadStage = [dataDirectory](std::vector<uint8_t>& bytes, uint32_t stageId) {
        for (const auto& name : Game::Common::DataFileNames::StageFiles(stageId)) {
            if (auto read = ReadFileBytesReporting((std::filesystem::path(dataDirectory) / name).string())) {
                bytes = std::move(*read);
                return true;
            }
        }
        return false;
    };
    return loaders;
}

ServerGameMaker DemoServerGames()
{
    return MakeSWorldGameMaker();
}

bool PrepareDemoData(const std::string& dataDirectory)
{
    static const bool loaded = Game::Demo::LoadDemoParameters(dataDirectory);
    SaveData& save = SaveData::Instance();
    static const ScratchSaveFile saveFile;
    save.SetPath(saveFile.path.string());
    for (const uint16_t route : {u'F', u'T'}) {
        for (int32_t chapter = 1; chapter <= 6; ++chapter) {
            for (int32_t difficulty = 0; difficulty <= 3; ++difficulty) {
                save.stageRecords[MakeStageId(route, chapter, difficulty)].unlockMask = StageRecord::kAvailableMask;
            }
        }
    }
    return loaded;
}

std::unique_ptr<SceneGameClient> StartDemoSession(SceneGameClient::Settings settings, const std::string& dataDirectory,
                                                  GameWitness& witness, bool hosting)
{
    auto session = std::make_unique<SceneGameClient>();
    if (!settings.stageLoaders) settings.stageLoaders = StageFilesUnder(dataDirectory);
    settings.serverGameMaker = witness.Watch(settings.serverGameMaker ? settings.serverGameMaker : DemoServerGames());
    session->Init(std::move(settings));
    SceneGameClient* raw = session.get();
    // The demo enemies have no client class: stand-ins let the mirrors show them. A room of several
    // peers plays without the tutorial, as an online one does (these sessions are not the process's
    // online session, which is what tells a world it plays online).
    session->gameStartHook = [raw] {
        Game::World& world = *raw->GetWorld();
        Game::Testing::RegisterStandInKinds(*world.GetGenerator());
        world.tutorial = nullptr;
    };
    session->Connect();
    session->Update();
    if (hosting) {
        session->HostRoom(u"room", HostedRoom::kFirstStage);
    } else {
        session->JoinRoom(u"room");
    }
    return session;
}

HostedRoom::HostedRoom(const std::string& dataDirectory)
{
    PrepareDemoData(dataDirectory);
    room->Observe([this](int32_t sender, const std::vector<uint8_t>& bytes) {
        if (sender == room->HostId()) witness.HostSent(bytes);
    });
    host = MakeSession(true, dataDirectory);
    guest = MakeSession(false, dataDirectory);
    for (int frame = 0; frame < 10 && !IsOpen(); ++frame) Frame();
    // A member that entered before everyone had told what it can play moved the room to the first
    // stage; the host chooses again, as in the room scene.
    host->SendSelectStage(u'F', (kFirstStage >> 8) & 0xff, kFirstStage & 0xff);
    Frames(2);
}

HostedRoom::~HostedRoom()
{
    guest->Close();
    host->Close();
    std::filesystem::remove(SaveData::Instance().Path());
}

std::unique_ptr<SceneGameClient> HostedRoom::MakeSession(bool hosting, const std::string& dataDirectory)
{
    SceneGameClient::Settings settings;
    settings.clock = clock;
    settings.makeTransport = [this] { return room->MakeClient(); };
    settings.serverThread = false;
    settings.stageLoaders = StageFilesUnder(dataDirectory);
    (hosting ? hostLoaders : guestLoaders) = settings.stageLoaders;
    settings.serverGameMaker = [this](const ServerGameStart& start, std::string& error) {
        std::unique_ptr<ServerGame> game = DemoServerGames()(start, error);
        if (const auto* built = dynamic_cast<SWorldGame*>(game.get()))
            serverWorld = ReferencePtr<Game::SWorld>::Share(&built->World());
        return game;
    };
    return StartDemoSession(std::move(settings), dataDirectory, witness, hosting);
}

int32_t HostedRoom::GuestId() const
{
    for (const RoomMember& member : guest->GetRoom().members) {
        if (member.memberId != room->HostId()) return member.memberId;
    }
    return -1;
}

bool HostedRoom::IsOpen() const { return host->GetState() == kClientInRoom && guest->GetState() == kClientInRoom; }

void HostedRoom::Frame()
{
    if (SceneGameServer* server = host->GetServer()) server->Tick();
    // A stalled session is neither updated nor played this frame.
    const bool hostRuns = hostStall == 0;
    const bool guestRuns = guestStall == 0;
    hostStall = std::max(hostStall - 1, 0);
    guestStall = std::max(guestStall - 1, 0);
    if (hostRuns) host->Update();
    if (guestRuns) guest->Update();
    if (hostRuns) PlayAsAPlayer(*host, phases[host.get()]);
    if (guestRuns) PlayAsAPlayer(*guest, phases[guest.get()]);
    const bool idle = IsOpen() && host->GetServer() != nullptr && host->GetServer()->GetState() == SceneGameServer::kLobby;
    idleFrames = idle ? idleFrames + 1 : 0;
    if (startWhenIdle && idleFrames >= kIdleFramesBeforeStart) {
        StartGame();
        idleFrames = 0;
    }
}

void HostedRoom::Frames(int count)
{
    for (int i = 0; i < count; ++i) Frame();
}

void HostedRoom::StartGame() { host->SendStartGame(); }

void HostedRoom::DamageStageFiles(bool atHost, bool damaged)
{
    auto& loaders = atHost ? hostLoaders : guestLoaders;
    if (!sound) sound = loaders->loadStage;
    if (!damaged) {
        loaders->loadStage = sound;
        return;
    }
    // The file is there, so the stage can be chosen, but it ends after its first bytes.
    loaders->loadStage = [](std::vector<uint8_t>& bytes, uint32_t) {
        bytes = {1, 0, 0};
        return true;
    };
}

bool HostedRoom::LoseGame()
{
    const SceneGameServer* server = host->GetServer();
    if (!serverWorld || server == nullptr || server->GetState() != SceneGameServer::kRunning) return false;
    serverWorld->SetState(Game::kStateFailed);
    return true;
}

int32_t HostedRoom::Enter()
{
    const int32_t id = room->Enter();
    auto heroine = MakeReference<NetworkCommand_C2S_SelectPlayer>();
    heroine->memberId = id;
    heroine->heroine = 0;
    NetworkCommandList setup{heroine};
    std::vector<uint8_t> bytes;
    NetworkCommand::WriteList(setup, bytes);
    room->Post(id, bytes);
    return id;
}

void PlayAsAPlayer(SceneGameClient& session, uint8_t& lastPhase)
{
    // A game the host gave up is left at once, as the battle leaves it.
    if (session.IsGameGivenUp()) {
        session.ReturnToRoom();
        lastPhase = Game::kStateNotStarted;
        return;
    }
    Game::World* world = session.GetWorld();
    if (world == nullptr || !world->IsBuilt()) return;
    if (world->phase != lastPhase) {
        lastPhase = world->phase;
        if (lastPhase == Game::kStateConversation) world->SendEndConversation();
        if (lastPhase == Game::kStatePreparation) world->SendStarting();
    }
    if ((lastPhase == Game::kStateCleared || lastPhase == Game::kStateFailed) && world->resultCountdown <= 0) {
        session.ReturnToRoom();
        lastPhase = Game::kStateNotStarted;
    }
}

std::string HostedRoom::Trouble()
{
    if (host->GetState() == kClientDisconnected || host->GetServer() == nullptr) return "the host no longer hosts";
    for (SceneGameClient* peer : {guest.get(), host.get()}) {
        if (std::string desync = witness.Check(*peer); !desync.empty()) {
            return (peer == host.get() ? "host: " : "guest: ") + desync;
        }
    }
    if (ReferenceObject::OutstandingReferences() > kMaxReferences) {
        return "outstanding references grew to " + std::to_string(ReferenceObject::OutstandingReferences());
    }
    if (room->Waiting() > kMaxWaitingEvents) return "undelivered messages grew to " + std::to_string(room->Waiting());
    return {};
}

}  // namespace KwM::Scenes::Testing
