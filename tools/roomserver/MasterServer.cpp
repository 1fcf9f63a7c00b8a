#include "roomserver/MasterServer.h"

#include "roomserver/GameServer.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::EventData;
using Cloud::Wire::OperationResponse;
using Cloud::Wire::Parameters;

void MasterServer::joinLobby(Context& context)
{
    context.session.inLobby = true;
    sessions_.respond(context, OperationResponse(Operation::JoinLobby, ReturnCode::Ok));
    if (lobbyList_.empty()) {
        Hashtable list;
        list.ensureCapacity(static_cast<unsigned>(rooms_.rooms().size()));
        for (const auto& [name, room] : rooms_.rooms()) {
            if (room.isVisible()) {
                list.putNew(ValueObject<JString>(room.name()),
                            ValueObject<Hashtable>(room.listing()));  // names are unique
            }
        }
        Parameters parameters;
        parameters.put(Key::RoomList, ValueObject<Hashtable>(list));
        lobbyList_ = RequestCodec::encodeEvent(EventData(Event::RoomList, parameters));
    }
    sessions_.sendTo(context.link, lobbyList_);
}

void MasterServer::leaveLobby(Context& context)
{
    context.session.inLobby = false;
    sessions_.respond(context, OperationResponse(Operation::LeaveLobby, ReturnCode::Ok));
}

void MasterServer::reserveRoom(Context& context)
{
    // The master server only checks that the room can be made or joined and sends the client on
    // to the game server, where the room lives.
    const uint8_t code = context.request.getOperationCode();
    JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    const bool creates = code == Operation::CreateRoom ||
                         (parameter<unsigned char>(context.request, Key::JoinMode) == kCreateIfMissing &&
                          rooms_.findRoom(name) == nullptr);
    if (creates) {
        if (name.length() == 0) {
            name = JString(u"room-");
            name += ++lastGeneratedName_;
        }
        if (rooms_.findRoom(name) != nullptr) {
            sessions_.refuse(context, ReturnCode::RoomExists, u"a room of that name exists");
            return;
        }
    } else if (!rooms_.admits(context, rooms_.findRoom(name))) {
        return;
    }
    OperationResponse response(code, ReturnCode::Ok);
    response.getParameters().put(Key::Address,
                                 ValueObject<JString>(JString(game_.address(context.link.transport()).c_str())));
    response.getParameters().put(Key::RoomName, ValueObject<JString>(name));
    sessions_.respond(context, response);
}

void MasterServer::announce(const Room& room, bool removed)
{
    lobbyList_.clear();
    if (!removed && !room.isVisible()) {
        return;
    }
    Hashtable entry;
    if (removed) {
        entry.put(Key::Removed, true);
    } else {
        entry = room.listing();
    }
    Hashtable list;
    list.put(room.name(), entry);
    Parameters parameters;
    parameters.put(Key::RoomList, ValueObject<Hashtable>(list));
    // Charged as if it went out alone, so that batching costs the requester nothing less.
    const size_t size = RequestCodec::encodeEvent(EventData(Event::RoomListUpdate, parameters)).size();
    for (const auto& [link, session] : sessions_.all()) {
        if (session.inLobby) {
            sessions_.chargeSent(size);
        }
    }
    pendingUpdates_.insert_or_assign(keyOf(room.name()), std::make_pair(room.name(), std::move(entry)));
}

void MasterServer::sendUpdates()
{
    if (pendingUpdates_.empty()) {
        return;
    }
    Hashtable list;
    list.ensureCapacity(static_cast<unsigned>(pendingUpdates_.size()));
    for (auto& [key, update] : pendingUpdates_) {
        list.putNew(ValueObject<JString>(update.first), ValueObject<Hashtable>(update.second));  // names are unique
    }
    pendingUpdates_.clear();
    Parameters parameters;
    parameters.put(Key::RoomList, ValueObject<Hashtable>(list));
    const Bytes encoded = RequestCodec::encodeEvent(EventData(Event::RoomListUpdate, parameters));
    for (const auto& [link, session] : sessions_.all()) {
        if (session.inLobby) {
            link->send(encoded);
        }
    }
}

}  // namespace RoomServer
