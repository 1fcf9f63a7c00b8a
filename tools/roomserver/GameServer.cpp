/*
 * Carries out what clients ask of the rooms, answers them through the sessions and announces
 * changes in the lobby. A login goes through mayTake, which may mark the session as claiming a
 * silent player's place; creating or joining a room settles that claim once the link has shown its
 * keys. enter then records the player in the room, in the session and in two indexes by secret and
 * by link, and removePlayer takes it out of all of them, whether the client left or was lost.
 * These records must change together, since later logins are judged by them.
 */
#include "roomserver/GameServer.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "roomserver/MasterServer.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::EventData;
using Cloud::Wire::OperationResponse;
using Cloud::Wire::Parameters;

namespace {

// A client that is still there is heard from at least every two seconds (its keep-alive, resent
// when lost); a link silent for this long has lost its client, who may log in again in its place
// before the link times out.
constexpr uint32_t kGoneSilent = 5000;

}  // namespace

bool GameServer::mayTake(Context& context, const std::string& secret)
{
    // Cleared first, so a claim from an earlier call cannot outlast this one.
    context.session.claimsPlace = false;
    ClientLink* holder = roomLinkWithSecret(context.link, secret);
    if (holder == nullptr) {
        return true;
    }
    // A player whose link went silent comes back through a new one. The secret travels to this
    // server in the clear, so it alone proves nothing: the newcomer is let in only where its link
    // is to be sealed with the keys that went out with the secret in the name server's encrypted
    // answer, and it takes the place once it has shown them.
    if (holder->silence() >= kGoneSilent && context.link.transport() == ClientLink::Transport::Udp &&
        secrets_.hasDatagramKeys(secret)) {
        // Nothing is taken from the holder yet; settleClaim does that later. A holder silent for
        // 4999 ms keeps its place, while one silent for 5000 ms can be claimed.
        context.session.claimsPlace = true;
        return true;
    }
    sessions_.refuse(context, ReturnCode::InvalidSecret, u"the secret belongs to a player in a room");
    return false;
}

void GameServer::settleClaim(Context& context)
{
    // A claim whose keys are not shown yet stays pending, and the next create or join tries it
    // again.
    if (!context.session.claimsPlace || !context.link.provedKeys()) {
        return;
    }
    context.session.claimsPlace = false;
    // The holder is looked up again rather than remembered from the login, since it may have left
    // its room or vanished in between.
    if (ClientLink* holder = roomLinkWithSecret(context.link, context.session.secret)) {
        // Forgetting comes first: it takes the old player out of the room and tells the others,
        // and only then is the old link closed with the newcomer as its successor.
        forget(*holder);
        holder->giveUp(LinkEnd::Replaced, &context.link);
    }
}

ClientLink* GameServer::roomLinkWithSecret(const ClientLink& link, const std::string& secret) const
{
    const auto [first, last] = playingBySecret_.equal_range(secret);
    // Several links can be filed under one secret. The asking link is skipped, so a client is
    // never held up by its own entry.
    const auto found = std::find_if(first, last, [&link](const auto& entry) { return entry.second != &link; });
    return found != last ? found->second : nullptr;
}

void GameServer::forget(ClientLink& link)
{
    // A link without a session is passed over, so a second call does nothing. The session is
    // erased last because removePlayer still reads and clears it.
    if (Session* session = sessions_.find(link)) {
        removePlayer(link, *session);
        sessions_.erase(link);
    }
}

bool GameServer::outsideRooms(Context& context)
{
    if (context.session.room) {
        sessions_.refuse(context, ReturnCode::AlreadyInRoom, u"leave the room first");
        return false;
    }
    return true;
}

// The null test has to come first, as the other tests read the room. Each failing case sends its
// own refusal, so the caller only has to stop.
bool GameServer::admits(Context& context, const Room* room) const
{
    if (room == nullptr) {
        sessions_.refuse(context, ReturnCode::RoomNotFound, u"no room of that name");
    } else if (!room->isOpen()) {
        sessions_.refuse(context, ReturnCode::RoomClosed, u"the room is closed");
    } else if (room->isFull()) {
        sessions_.refuse(context, ReturnCode::RoomFull, u"the room is full");
    } else {
        return true;
    }
    return false;
}

void GameServer::createRoom(Context& context)
{
    settleClaim(context);
    if (!outsideRooms(context)) {
        return;
    }
    const JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    if (name.length() == 0) {
        sessions_.refuse(context, ReturnCode::MissingParameter, u"no room name");
        return;
    }
    if (findRoom(name) != nullptr) {
        sessions_.refuse(context, ReturnCode::RoomExists, u"a room of that name exists");
        return;
    }
    const Hashtable properties = parameter<Hashtable>(context.request, Key::RoomProperties).value_or(Hashtable());
    // The tests stop at the first that fails, so a request with both tables too large is refused
    // once. The listing is made for one player, the creator who is about to enter.
    if (!withinPropertyLimit(context, properties) ||
        !withinPropertyLimit(context,
                             parameter<Hashtable>(context.request, Key::PlayerProperties).value_or(Hashtable())) ||
        !lobby_.listable(context, name, Room::listing(properties, 1))) {
        return;
    }
    // The name was found free above, so this inserts a new room. A std::map never moves its
    // elements, which keeps the Room pointers in the sessions valid while other rooms come and go.
    enter(context, rooms_.try_emplace(keyOf(name), name, properties).first->second);
}

void GameServer::joinRoom(Context& context)
{
    const JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    // This must come before any room is looked up. Settling can take the old player out, and a
    // room left empty by that is erased, so a Room pointer found earlier would dangle. It also
    // frees the old player's seat before the room is tested for being full.
    settleClaim(context);
    if (!outsideRooms(context)) {
        return;
    }
    // A request without a join mode does not match here and goes on as a plain join, which is
    // refused when the room is missing.
    if (findRoom(name) == nullptr && parameter<unsigned char>(context.request, Key::JoinMode) == kCreateIfMissing) {
        createRoom(context);
        return;
    }
    Room* room = findRoom(name);
    // admits refuses a null room, and the && then keeps *room from being reached.
    if (admits(context, room) &&
        withinPropertyLimit(context,
                            parameter<Hashtable>(context.request, Key::PlayerProperties).value_or(Hashtable()))) {
        enter(context, *room);
    }
}

// Both callers have already made sure that the client is in no room and that its properties are
// within the limit; nothing is checked again here.
void GameServer::enter(Context& context, Room& room)
{
    const Hashtable properties = parameter<Hashtable>(context.request, Key::PlayerProperties).value_or(Hashtable());
    const int number = room.join(context.link, properties);
    context.session.room = &room;
    context.session.number = number;
    // The two indexes are filled together, because removePlayer uses the second to find this
    // link's entry in the first.
    playingBySecret_.emplace(context.session.secret, &context.link);
    secretOfPlayer_.emplace(&context.link, context.session.secret);

    OperationResponse response(context.request.getOperationCode(), ReturnCode::Ok);
    response.getParameters().put(Key::Number, ValueObject<int>(number));
    response.getParameters().put(Key::RoomProperties, ValueObject<Hashtable>(room.properties()));
    response.getParameters().put(Key::PlayerProperties, ValueObject<Hashtable>(room.playerTable()));
    response.getParameters().put(Key::Numbers, intArrayObject(room.numbers()));
    sessions_.respond(context, response);

    Parameters joined;
    joined.put(Key::Number, ValueObject<int>(number));
    joined.put(Key::PlayerProperties, ValueObject<Hashtable>(properties));
    joined.put(Key::Numbers, intArrayObject(room.numbers()));
    // The newcomer is among the receivers too. Its response is sent before this, so it has its own
    // number before the Join event comes.
    sessions_.sendToPlayers(room, EventData(Event::Join, joined), [](const Room::Player&) { return true; });
    lobby_.announce(room, false);
}

void GameServer::raiseEvent(Context& context)
{
    // Refused rather than dropped: the client learns that nobody got its event.
    Room* room = context.session.room;
    if (room == nullptr) {
        sessions_.refuse(context, ReturnCode::NotInRoom, u"not in a room");
        return;
    }
    const uint8_t code = parameter<unsigned char>(context.request, Key::EventCode).value_or(0);
    // A missing code counts as 0. Codes from kFirstServiceEventCode up are refused, so a player's
    // event cannot pass for one of the service's.
    if (code >= kFirstServiceEventCode) {
        sessions_.refuse(context, ReturnCode::ReservedEventCode, u"the event code is the service's own");
        return;
    }
    EventData event(code);
    if (const Object* content = context.request.getParameters().getValue(Key::Content)) {
        event.getParameters().put(Key::Content, *content);
    }
    // The sender's number comes from the session and not from the request, so a client cannot
    // speak as another player.
    event.getParameters().put(Key::Number, ValueObject<int>(context.session.number));

    const Object* targets = context.request.getParameters().getValue(Key::Numbers);
    const std::vector<int> listed =
        intArray(Cloud::Wire::parameterOrNull(context.request.getParameters(), Key::Numbers));
    const uint8_t group = parameter<unsigned char>(context.request, Key::ReceiverGroup).value_or(0);
    const std::unordered_set<int> listedSet(listed.begin(), listed.end());
    const int master = room->masterNumber();
    const int sender = context.session.number;
    // A list of numbers outranks the group, even when it matches nobody. With players 1, 2 and 3,
    // master 1 and sender 2, the list 2, 3 reaches both, the sender included. Without a list,
    // kReceiversAll reaches 1, 2 and 3, kReceiversMasterClient reaches 1, and any other group
    // reaches 1 and 3.
    sessions_.sendToPlayers(*room, event, [&](const Room::Player& player) {
        return targets != nullptr                ? listedSet.count(player.number) != 0
               : group == kReceiversAll          ? true
               : group == kReceiversMasterClient ? player.number == master
                                                 : player.number != sender;
    });
}

void GameServer::setProperties(Context& context)
{
    Room* room = context.session.room;
    const Hashtable* changes = tableIn(context.request, Key::Properties);
    if (room == nullptr) {
        sessions_.refuse(context, ReturnCode::NotInRoom, u"not in a room");
        return;
    }
    if (!changes) {
        sessions_.refuse(context, ReturnCode::MissingParameter, u"no properties");
        return;
    }
    // Target 0, also the value when none is given, means the room itself. From the checks below
    // on, a null player therefore stands for the room.
    const int target = parameter<int>(context.request, Key::Number).value_or(0);
    Room::Player* player = target != 0 ? room->player(target) : nullptr;
    if (target != 0 && player == nullptr) {
        sessions_.refuse(context, ReturnCode::NotInRoom, u"no such player in the room");
        return;
    }
    if (target != 0 && target != context.session.number) {
        sessions_.refuse(context, ReturnCode::NotAllowed, u"a player changes only its own properties");
        return;
    }
    // Which players a room takes is its host's to say: a guest may not let more in, or close it.
    if (target == 0 && Room::changesShape(*changes) && context.session.number != room->masterNumber()) {
        sessions_.refuse(context, ReturnCode::NotAllowed, u"only the room's master client changes its size or flags");
        return;
    }
    const Hashtable& current = player != nullptr ? player->properties : room->properties();
    const Hashtable* expected = tableIn(context.request, Key::ExpectedProperties);
    // Lets clients change a value without overwriting each other. If two both expect turn 3 and
    // set it to 4, the first succeeds and the second is refused, since turn is 4 by then.
    if (expected != nullptr && !Room::holds(current, *expected)) {
        sessions_.refuse(context, ReturnCode::PropertiesDiffer, u"the properties changed meanwhile");
        return;
    }
    // The merged table is a separate one, so a refusal below leaves the current properties
    // untouched. The limit is applied to the merged result, so many small changes cannot add up to
    // more than it allows.
    Hashtable next = Room::merged(current, *changes);
    if (!withinPropertyLimit(context, next) ||
        (player == nullptr && !lobby_.listable(context, room->name(), Room::listing(next, room->players().size())))) {
        return;
    }
    if (player != nullptr) {
        player->properties = std::move(next);
    } else {
        room->setProperties(std::move(next));
    }
    sessions_.respond(context, OperationResponse(Operation::SetProperties, ReturnCode::Ok));

    EventData changed(Event::PropertiesChanged);
    changed.getParameters().put(Key::Target, ValueObject<int>(target));
    // The others get the changes as they were asked for, not the whole merged table. The sender is
    // left out, having had its response.
    changed.getParameters().put(Key::Properties, *context.request.getParameters().getValue(Key::Properties));
    const int sender = context.session.number;
    sessions_.sendToPlayers(*room, changed, [sender](const Room::Player& other) { return other.number != sender; });
    if (player == nullptr) {
        // A hidden room is announced with the same flag as one that has emptied.
        lobby_.announce(*room, !room->isVisible());
    }
}

void GameServer::leaveRoom(Context& context)
{
    // Does nothing for a client in no room, which is still answered with Ok.
    removePlayer(context.link, context.session);
    sessions_.respond(context, OperationResponse(Operation::LeaveRoom, ReturnCode::Ok));
}

void GameServer::removePlayer(const ClientLink& link, Session& session)
{
    Room* room = session.room;
    if (room == nullptr) {
        return;
    }
    if (const auto secret = secretOfPlayer_.find(&link); secret != secretOfPlayer_.end()) {
        const auto [first, last] = playingBySecret_.equal_range(secret->second);
        // Only this link's entry goes, as other links may be filed under the same secret. The
        // entry is there because enter adds to both indexes.
        playingBySecret_.erase(std::find_if(first, last, [&link](const auto& entry) { return entry.second == &link; }));
        secretOfPlayer_.erase(secret);
    }
    // Kept aside because the session is cleared before the Leave event needs the number.
    const int number = session.number;
    room->leave(number);
    session.room = nullptr;
    session.number = 0;
    if (room->empty()) {
        // The lobby is told while the room still exists. After the erase the pointer is dead, and
        // with nobody left to tell, the method returns.
        lobby_.announce(*room, true);
        rooms_.erase(keyOf(room->name()));
        return;
    }
    Parameters parameters;
    parameters.put(Key::Number, ValueObject<int>(number));
    parameters.put(Key::Numbers, intArrayObject(room->numbers()));
    // The player has already left the room's list, so this reaches only those who remain.
    sessions_.sendToPlayers(*room, EventData(Event::Leave, parameters), [](const Room::Player&) { return true; });
    lobby_.announce(*room, false);
}

Room* GameServer::findRoom(const JString& name)
{
    const auto found = rooms_.find(keyOf(name));
    // The pointer leads into the map and holds until that room is erased.
    return found != rooms_.end() ? &found->second : nullptr;
}

const Room* GameServer::findRoom(const JString& name) const
{
    const auto found = rooms_.find(keyOf(name));
    return found != rooms_.end() ? &found->second : nullptr;
}

bool GameServer::withinPropertyLimit(Context& context, const Hashtable& table)
{
    // A table of exactly the limit still passes.
    if (table.getSize() <= ClientLimit::Properties) {
        return true;
    }
    sessions_.refuse(context, ReturnCode::LimitReached, u"too many properties");
    return false;
}

}  // namespace RoomServer
