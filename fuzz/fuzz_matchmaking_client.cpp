// The matchmaking client fed arbitrary responses, events, status codes and calls of its own
// operations, starting from a state along the journey name server -> master -> room -> master:
// nothing is read out of bounds, the local player's record is never deleted while the client or
// its room holds it, and the state stays one of the client's states.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "FuzzInput.h"
#include "cloud/matchmaking/Client.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/matchmaking/testing/QuietListener.h"
#include "cloud/matchmaking/testing/ScriptedConnection.h"
#include "cloud/wire/Messages.h"

using namespace Cloud;
using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using Cloud::Matchmaking::Client;
namespace P = Cloud::Matchmaking::ParameterCode;
namespace Op = Cloud::Matchmaking::OperationCode;

namespace {

// Reads the record it is handed through toString(), so that a pointer to a deleted player is
// dereferenced here, where a memory checker can see it. The string itself is dropped. The pointer
// may be null, hence the test.
class SilentListener : public Matchmaking::Testing::QuietListener {
public:
    void OnPlayerJoined(int, const Common::JVector<int>&, const Matchmaking::Player* player) override
    {
        if (player != nullptr) {
            player->toString();
        }
    }
};

// Calls the client's handler directly, so the wire decoding that deliverMessage() goes through
// plays no part in the journey's steps.
void respond(Client& client, uint8_t code, const Wire::Parameters& parameters = Wire::Parameters())
{
    Wire::OperationResponse response(code, 0);
    response.getParameters() = parameters;
    client.onOperationResponse(response);
}

// The table is returned by value: a step can add further parameters to it before passing it to
// respond().
Wire::Parameters address(const char16_t* text)
{
    Wire::Parameters parameters;
    parameters.put(P::Address, ValueObject<JString>(JString(text)));
    return parameters;
}

// The steps of the journey through the three servers and back; a run starts after some of them.
const std::vector<std::function<void(Client&)>>& journey()
{
    // The order matters, because each step relies on the state the steps before it left in the
    // client. The lambdas capture nothing and take the client as an argument, so one static list
    // serves every run.
    static const std::vector<std::function<void(Client&)>> steps = {
        [](Client& c) { c.connect(Matchmaking::AuthenticationValues(), u"fuzz"); },
        [](Client& c) { c.onStatusChanged(1024); },
        [](Client& c) { c.onStatusChanged(1048); },
        [](Client& c) {
            Common::JVector<JString> names;
            names.addElement(u"eu");
            Wire::Parameters regions = address(u"");
            // Both arrays are made from the same one-element list, so there are as many addresses
            // as regions.
            regions.put(P::Address, Matchmaking::makeStringArray(names));
            regions.put(P::Region, Matchmaking::makeStringArray(names));
            respond(c, Op::GetRegions, regions);
        },
        [](Client& c) { c.selectRegion(u"eu"); },
        [](Client& c) {
            // Of the four Authenticate responses in the journey this one alone carries parameters,
            // the address of the next server and the token; the later three are empty.
            Wire::Parameters granted = address(u"master:5055");
            granted.put(P::Secret, ValueObject<JString>(JString(u"token")));
            respond(c, Op::Authenticate, granted);
        },
        [](Client& c) { c.onStatusChanged(1025); },
        [](Client& c) { c.onStatusChanged(1024); },
        [](Client& c) { respond(c, Op::Authenticate); },
        [](Client& c) { respond(c, Op::JoinLobby); },
        [](Client& c) { c.opCreateRoom(u"room", Matchmaking::RoomOptions().setMaxPlayers(2)); },
        [](Client& c) { respond(c, Op::CreateRoom, address(u"game:5055")); },
        [](Client& c) { c.onStatusChanged(1025); },
        [](Client& c) { c.onStatusChanged(1024); },
        [](Client& c) { respond(c, Op::Authenticate); },
        [](Client& c) {
            // The second CreateRoom response of the journey. The first carried the address of the
            // game server, this one the number of the local player in the room.
            Wire::Parameters joined;
            joined.put(P::PlayerNumber, ValueObject<int>(1));
            respond(c, Op::CreateRoom, joined);
        },
        [](Client& c) { c.opLeaveRoom(); },
        [](Client& c) { respond(c, Op::LeaveRoom); },
        [](Client& c) { c.onStatusChanged(1025); },
        [](Client& c) { c.onStatusChanged(1024); },
        [](Client& c) { respond(c, Op::Authenticate); },
        [](Client& c) { respond(c, Op::JoinLobby); },
        [](Client& c) { c.disconnect(); },
        [](Client& c) { c.onStatusChanged(1025); },
    };
    return steps;
}

// A message of the service whose body is the next bytes of the input: a response or an event.
void deliverMessage(Client& client, FuzzInput& input, bool event)
{
    // The two header bytes are always well formed, so the input is not spent on getting past them;
    // the code and the body that follow come from the input.
    std::vector<uint8_t> message = {Wire::Internal::Messages::kMagic,
                                    event ? Wire::Internal::MessageType::Event : Wire::Internal::MessageType::OperationResponse};
    // Most messages get the code of one the client handles, so the parameters are what varies.
    const uint8_t code = input.Byte();
    // A byte below 128 is folded into 219 to 255: 0 gives 219, 36 gives 255 and 37 gives 219
    // again. A byte from 128 up is kept as it is, so codes below 219, such as 200, are tried too.
    message.push_back(code < 128 ? static_cast<uint8_t>(219 + code % 37) : code);
    // The length byte asks for up to 255 bytes, but the body ends early when the input does.
    for (int length = input.Byte(); length > 0 && !input.Done(); --length) {
        message.push_back(input.Byte());
    }
    static const Common::Logger logger;
    const Wire::Internal::IncomingMessage read =
        Wire::Internal::Messages::deserializeOperation(message.data(), message.size(), nullptr, logger);
    // The two results are tested separately, and a message that yields neither never reaches the
    // client.
    if (read.response) {
        client.onOperationResponse(*read.response);
    }
    if (read.event) {
        client.onEvent(*read.event);
    }
}

// One byte picks the operation and further bytes its arguments. The client's state is not looked
// at first, so operations also arrive when the client is not ready for them.
void callOperation(Client& client, FuzzInput& input)
{
    // Statuses come from this list only. The index is taken modulo the computed length, so a value
    // can be added without changing the call.
    static const int statuses[] = {-2, -1, 1023, 1024, 1025, 1026, 1027, 1030, 1039, 1040, 1041, 1042, 1043, 1044, 1048, 1049};
    switch (input.Byte() % 12) {
    case 0:
        client.onStatusChanged(statuses[input.Byte() % (sizeof statuses / sizeof statuses[0])]);
        break;
    case 1:
        client.opCreateRoom(input.Byte() % 2 == 0 ? JString() : JString(u"r"));
        break;
    case 2:
        client.opJoinRoom(u"r", input.Byte() % 3);
        break;
    case 3:
        client.opJoinOrCreateRoom(u"r");
        break;
    case 4:
        client.opJoinRandomRoom();
        break;
    case 5:
        client.opLeaveRoom();
        break;
    case 6:
        client.opJoinLobby();
        break;
    case 7:
        client.reconnectAndRejoin();
        break;
    case 8:
        client.selectRegion(u"eu");
        break;
    case 9: {
        // The count is checked before the modulo, since there may be no regions and a remainder by
        // zero is undefined. With three addresses a byte of 7 picks index 1.
        const unsigned count = client.getRegionAddresses().getSize();
        client.onPingResponse(count > 0 ? client.getRegionAddresses()[input.Byte() % count] : JString(u"x"), input.Byte());
        break;
    }
    case 10:
        client.getCurrentlyJoinedRoom().setIsOpen(input.Byte() % 2 == 0);
        break;
    default:
        client.pingBestRegion(input.Byte() % 3);
        break;
    }
}

// The room lists no more players than any room takes (the local player may come on top) and
// finds each of them by number: the first listed record of the number.
void checkPlayers(const Matchmaking::MutableRoom& room)
{
    const auto& players = room.getPlayers();
    if (players.getSize() > Matchmaking::MutableRoom::kMaxPlayers + 1) {
        std::abort();
    }
    for (unsigned i = 0; i < players.getSize(); ++i) {
        const Matchmaking::Player* found = room.getPlayerForNumber(players[i]->getNumber());
        unsigned first = 0;
        // Needs no bound: it stops at i at the latest, where the record is compared with itself.
        // For the numbers 1, 2, 1 and i = 2 it stops at 0, so the lookup must return the first
        // record, not the third.
        while (players[first]->getNumber() != players[i]->getNumber()) {
            ++first;
        }
        if (found != players[first]) {
            std::abort();
        }
    }
}

// The room list stays within its bound, its two lists agree, and no name is listed twice.
void checkRoomList(const Client& client)
{
    const auto& rooms = client.getRoomList();
    const auto& names = client.getRoomNameList();
    if (rooms.getSize() != names.getSize() || rooms.getSize() > Client::kMaxListedRooms) {
        std::abort();
    }
    for (unsigned i = 0; i < rooms.getSize(); ++i) {
        // The null test comes first so that getName() is not called on a missing room. names[i] is
        // in range because the sizes were found equal above. A name listed at 0 and 2 fails for
        // one of the two, as indexOf() gives a single position.
        if (rooms[i] == nullptr || !(rooms[i]->getName() == names[i]) ||
            names.indexOf(names[i]) != static_cast<int>(i)) {
            std::abort();
        }
    }
}

void check(Client& client)
{
    const int state = client.getState();
    // Accepts 0 to 22 without 13 and 17. A state added to the client outside these values aborts
    // here until this line allows it.
    if (state < 0 || state > 22 || state == 13 || state == 17) {
        std::abort();
    }
    Matchmaking::MutablePlayer& local = client.getLocalPlayer();
    Matchmaking::MutableRoom& room = client.getCurrentlyJoinedRoom();
    int copies = 0;
    for (unsigned i = 0; i < room.getPlayers().getSize(); ++i) {
        // Compares addresses, not player numbers: the local player's own record may be listed once
        // or not at all, while another record with the same number is not counted.
        copies += room.getPlayers()[i] == &local ? 1 : 0;
        room.getPlayers()[i]->toString();
    }
    if (copies > 1 || (local.getRoom() != nullptr && local.getRoom() != &room)) {
        std::abort();
    }
    checkPlayers(room);
    checkRoomList(client);
    JString text;
    // The text is not used; building it makes the room read what it holds.
    room.toString(text, true, true, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    // Declared before the client, so it is destroyed after it and outlives the reference the
    // client was given.
    SilentListener listener;
    const uint8_t mode = input.Byte() % 3;
    // The factory ignores its arguments and always supplies a scripted connection.
    Client client(listener, u"app-id", u"0.9", 0, true, mode, [](Wire::WireListener&, uint8_t) {
        return Matchmaking::PeerConnectionPtr(
            Common::MemoryManagement::allocate<Matchmaking::Testing::ScriptedConnection>());
    });
    client.getLogger().setDebugOutputLevel(Common::DebugLevel::Debug);
    // The extra one makes both ends possible: no step at all, or all 24. A byte of 30 gives 5,
    // which stops after the region is selected and before its Authenticate response.
    const size_t start = input.Byte() % (journey().size() + 1);
    for (size_t step = 0; step < start; ++step) {
        journey()[step](client);
    }
    while (!input.Done()) {
        // 0 delivers a response, 1 an event, and 2 calls an operation.
        const uint8_t what = input.Byte() % 3;
        if (what == 2) {
            callOperation(client, input);
        } else {
            deliverMessage(client, input, what == 1);
        }
        // Runs after every action, so an abort points at the action just taken. The journey's own
        // steps are not checked one by one.
        check(client);
    }
    return 0;
}
