/*
 * Answers the clients' lobby and room requests on the master server. joinLobby marks the session
 * and enters its link in the lobby list; announce later encodes a changed room, charges for each
 * session so marked and hands the entry to the list, which sendUpdates sends out. reserveRoom
 * makes no room: it checks the name against the game server's rooms, held by const reference, and
 * answers with a name and an address.
 */
#include "roomserver/MasterServer.h"

#include "roomserver/GameServer.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::OperationResponse;

namespace {

// The entry of a room that is gone from the list.
Hashtable removedListing()
{
    Hashtable listing;
    listing.put(Key::Removed, true);
    return listing;
}

}  // namespace

void MasterServer::joinLobby(Context& context)
{
    // announce counts receivers by this flag while lobby_ keeps the links themselves, so joining
    // and leaving each change both.
    context.session.inLobby = true;
    sessions_.respond(context, OperationResponse(Operation::JoinLobby, ReturnCode::Ok));
    sessions_.sendTo(context.link, lobby_.join(context.link));
}

void MasterServer::leaveLobby(Context& context)
{
    context.session.inLobby = false;
    lobby_.leave(context.link);
    sessions_.respond(context, OperationResponse(Operation::LeaveLobby, ReturnCode::Ok));
}

void MasterServer::reserveRoom(Context& context)
{
    // The master server only checks that the room can be made or joined and sends the client on
    // to the game server, where the room lives.
    const uint8_t code = context.request.getOperationCode();
    JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    // A missing join mode, or one of another type, reads as an empty optional and compares unequal
    // to kCreateIfMissing, so such a join goes to the admission check instead.
    const bool creates = code == Operation::CreateRoom ||
                         (parameter<unsigned char>(context.request, Key::JoinMode) == kCreateIfMissing &&
                          rooms_.findRoom(name) == nullptr);
    if (creates) {
        if (name.length() == 0) {
            name = JString(u"room-");
            name += ++lastGeneratedName_;
        }
        // Generated names are checked too, since a client may have chosen the same one.
        if (rooms_.findRoom(name) != nullptr) {
            sessions_.refuse(context, ReturnCode::RoomExists, u"a room of that name exists");
            return;
        }
        // Tests the name with a listing made from an empty table, so a name too long for an entry
        // is refused here; listable has then already answered.
        if (!listable(context, name, Room::listing(Hashtable(), 0))) {
            return;
        }
    } else if (!rooms_.admits(context, rooms_.findRoom(name))) {
        return;
    }
    OperationResponse response(code, ReturnCode::Ok);
    response.getParameters().put(Key::Address, ValueObject<JString>(JString(game_.addressFor(context.link).c_str())));
    // The name goes back because the client doesn't know a generated one.
    response.getParameters().put(Key::RoomName, ValueObject<JString>(name));
    sessions_.respond(context, response);
}

bool MasterServer::listable(Context& context, const JString& name, const Hashtable& listing)
{
    const Bytes entry = entryOf(name, listing);
    // An empty entry means that the encoding failed; one of exactly kMaxEntryBytes still passes.
    if (!entry.empty() && entry.size() <= LobbyList::kMaxEntryBytes) {
        return true;
    }
    sessions_.refuse(context, ReturnCode::LimitReached, u"the room lists too much in the lobby");
    return false;
}

void MasterServer::announce(const Room& room, bool removed)
{
    // A removal is passed on even for a room that is not visible.
    if (!removed && !room.isVisible()) {
        return;
    }
    Bytes entry = entryOf(room.name(), removed ? removedListing() : room.listing());
    // Charged as if it went out alone, so that batching costs the requester nothing less.
    const size_t size =
        RequestCodec::encodeTableEvent(Event::RoomListUpdate, Key::RoomList, std::span(&entry, 1)).size();
    // With three sessions in the lobby and a 200-byte event, 600 bytes are charged.
    for (const auto& [link, session] : sessions_.all()) {
        if (session.inLobby) {
            sessions_.chargeSent(size);
        }
    }
    lobby_.update(keyOf(room.name()), std::move(entry), removed);
}

Bytes MasterServer::entryOf(const JString& name, const Hashtable& listing)
{
    return RequestCodec::encodeEntry(ValueObject<JString>(name), ValueObject<Hashtable>(listing));
}

}  // namespace RoomServer
