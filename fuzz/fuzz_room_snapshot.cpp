// Decodes the input as a message from a room's host and applies every room snapshot in it to a
// peer's room model, then takes every choice step the model offers. A snapshot is taken whole or
// refused whole, and a taken one leaves the model within what a room may hold.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzInput.h"
#include "session/NetworkCommands.h"
#include "session/OnlineRoomModel.h"
#include "session/SceneGameClient.h"
#include "session/testing/LocalRoom.h"

namespace {

using namespace KwM::Scenes;

// One session in a room of its own, so that the choice steps have somewhere to send to.
SceneGameClient& Session()
{
    static const auto room = Testing::LocalRoom::Make();
    static SceneGameClient* session = [] {
        auto* made = new SceneGameClient();
        SceneGameClient::Settings settings;
        settings.makeTransport = [] { return room->MakeClient(); };
        made->Init(std::move(settings));
        made->Connect();
        made->Update();
        made->JoinRoom(u"room");
        return made;
    }();
    return *session;
}

void CheckTaken(const OnlineRoomModel& model, const NetworkCommand_S2C_SerializeRoom& snapshot)
{
    Check(model.members.size() <= OnlineRoomModel::kMaxMembers);
    Check(model.members.size() == model.parameter->setups.size());
    Check(IsValidStageChoice(model.routeLetter, model.chapter, model.difficulty));
    Check(model.countdown == snapshot.countdown && model.parameter.get() == snapshot.parameter.get());
    for (const RoomMember& member : model.members) Check(member.name.size() <= RoomMember::kMaxNameLength);
}

void CheckRefused(const OnlineRoomModel& model, const OnlineRoomModel& before, const void* parameterBefore)
{
    Check(model.members == before.members && model.parameter.get() == parameterBefore);
    Check(model.hostMemberId == before.hostMemberId && model.routeLetter == before.routeLetter &&
          model.chapter == before.chapter && model.difficulty == before.difficulty &&
          model.counting == before.counting && model.countdown == before.countdown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetworkCommandList commands;
    if (!NetworkCommand::ReadList(std::span<const uint8_t>(data, size), commands)) return 0;
    SceneGameClient& session = Session();
    OnlineRoomModel model(&session);
    for (const auto& command : commands) {
        const auto* snapshot = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(command.get());
        if (snapshot == nullptr) continue;
        const OnlineRoomModel before = model.Copy();
        const void* parameterBefore = model.parameter.get();
        const bool faulty = !OnlineRoomModel::SnapshotFault(*snapshot).empty();
        Check(model.ApplySnapshot(*snapshot) != faulty);
        if (faulty) {
            CheckRefused(model, before, parameterBefore);
        } else {
            CheckTaken(model, *snapshot);
        }
        model.GetReadyText();
        for (const int32_t direction : {OnlineRoomModel::kBackward, OnlineRoomModel::kForward}) {
            model.ChangeDifficulty(direction);
            model.ChangeStage(direction);
        }
        model.ToggleRoute();
    }
    session.Update();  // sends the wishes, so nothing piles up between inputs
    return 0;
}
