#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "roomserver/RoomService.h"
#include "tools/roomserver/RawClient.h"

namespace RoomServer::Testing {

namespace {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Wire::Parameters;
using Role = RoomService::Role;

std::string text(const Object& value)
{
    return Cloud::Common::UTF8String(ValueObject<JString>(value).getDataCopy()).cstr();
}

std::vector<int> numbers(const Object& value)
{
    const ValueObject<int*> array(value);
    const int* data = array.getDataAddress();
    return data != nullptr ? std::vector<int>(data, data + array.getElementCount()) : std::vector<int>();
}

OperationRequest request(uint8_t code, std::initializer_list<std::pair<uint8_t, Object>> entries = {})
{
    Parameters parameters;
    for (const auto& [key, value] : entries) {
        parameters.put(key, value);
    }
    return OperationRequest(code, parameters);
}

// The process's clock, which a test moves ahead to let time pass for the service at once, or holds
// still while the service takes what it was sent, however slowly a loaded machine lets it.
class AheadClock : public Cloud::Platform::TickClock {
public:
    uint32_t now() const override
    {
        return held_.load() ? heldAt_.load() : Cloud::Platform::TickClock::system().now() + ahead_.load();
    }
    void moveAhead(uint32_t milliseconds) { ahead_ += milliseconds; }
    void hold()
    {
        heldAt_ = now();
        held_ = true;
    }
    // Goes on from where it was held.
    void letGo()
    {
        ahead_ += heldAt_.load() - (Cloud::Platform::TickClock::system().now() + ahead_.load());
        held_ = false;
    }

private:
    std::atomic<uint32_t> ahead_{0};
    std::atomic<uint32_t> heldAt_{0};
    std::atomic<bool> held_{false};
};

// The walk of one client through the service, step by step, over one transport.
class Walk : public ::testing::TestWithParam<ClientLink::Transport> {
protected:
    void SetUp() override { ASSERT_TRUE(service.valid()); }

    std::unique_ptr<RawClient> newClient() { return makeClient(GetParam()); }

    bool run(RawClient& client, const std::function<bool()>& done)
    {
        return runUntil(&service, serviced(&client), done);
    }

    // The clients serviced beside any other from now on, as a game services its link every frame:
    // one that waits while others walk in is heard from all the while, however long that takes.
    void keepServiced(RawClient& client) { kept_.push_back(&client); }
    std::vector<RawClient*> serviced(RawClient* client) const
    {
        std::vector<RawClient*> clients = kept_;
        if (std::find(clients.begin(), clients.end(), client) == clients.end()) {
            clients.push_back(client);
        }
        return clients;
    }

    void connect(RawClient& client, Role role)
    {
        ASSERT_TRUE(client.connect(service.address(role, GetParam())));
        ASSERT_TRUE(run(client, [&client] { return client.connected(); }));
    }

    // Sends and waits for the response to it.
    OperationResponse ask(RawClient& client, const OperationRequest& question, bool encrypted = false)
    {
        EXPECT_TRUE(client.send(question, encrypted));
        const OperationResponse* answer = nullptr;
        EXPECT_TRUE(run(client, [&] { return (answer = client.takeResponse(question.getOperationCode())) != nullptr; }))
            << "no answer to " << int(question.getOperationCode());
        return answer != nullptr ? *answer : OperationResponse(question.getOperationCode(), -100);
    }

    EventData awaitEvent(RawClient& client, uint8_t code, const std::vector<RawClient*>& others = {})
    {
        std::vector<RawClient*> clients = serviced(&client);
        clients.insert(clients.end(), others.begin(), others.end());
        const EventData* event = nullptr;
        EXPECT_TRUE(runUntil(&service, clients, [&] { return (event = client.takeEvent(code)) != nullptr; })) << "no event " << int(code);
        return event != nullptr ? *event : EventData(0, Parameters());
    }

    // Keys, regions, then authentication for the sixth, both encrypted: the secret the name
    // server issued.
    std::string authenticateOnNameServer(RawClient& client)
    {
        connect(client, Role::Name);
        EXPECT_TRUE(client.exchangeKeys());
        EXPECT_TRUE(run(client, [&client] { return client.keysAgreed(); }));
        const OperationResponse regions = ask(client, request(220, {{224, ValueObject<JString>(u"app-id")}}), true);
        const Cloud::Common::JVector<JString> names = ValueObject<JString*>(regions.getParameterForCode(210)).getDataCopy();
        const Cloud::Common::JVector<JString> addresses = ValueObject<JString*>(regions.getParameterForCode(230)).getDataCopy();
        EXPECT_GE(names.getSize(), 6u);
        EXPECT_EQ(names.getSize(), addresses.getSize());
        const OperationResponse authenticated =
            ask(client, request(230, {{224, ValueObject<JString>(u"app-id")}, {220, ValueObject<JString>(u"0.9")}, {210, ValueObject<JString>(names[5])}}),
                true);
        EXPECT_EQ(authenticated.getReturnCode(), 0);
        EXPECT_EQ(text(authenticated.getParameterForCode(230)), service.address(Role::Master, GetParam()));
        return text(authenticated.getParameterForCode(221));
    }

    // Moves the client's connection to a server and authenticates there with the secret.
    void moveTo(RawClient& client, Role role, const std::string& secret)
    {
        client.disconnect();
        connect(client, role);
        EXPECT_EQ(ask(client, request(230, {{221, ValueObject<JString>(JString(secret.c_str()))}})).getReturnCode(), 0);
    }

    // Master server, lobby and its room list.
    Hashtable enterLobby(RawClient& client, const std::string& secret)
    {
        moveTo(client, Role::Master, secret);
        EXPECT_EQ(ask(client, request(229)).getReturnCode(), 0);
        return ValueObject<Hashtable>(awaitEvent(client, 230).getParameterForCode(222)).getDataCopy();
    }

    // A create (227) or join (226) asked on the master server and repeated on the game server.
    OperationResponse enterRoom(RawClient& client, uint8_t code, const std::string& secret, const char16_t* room, const char16_t* player)
    {
        Hashtable properties;
        properties.put(static_cast<unsigned char>(255), JString(player));
        Hashtable roomProperties;
        roomProperties.put(static_cast<unsigned char>(255), static_cast<unsigned char>(2));
        const OperationResponse sent = ask(client, request(code, {{255, ValueObject<JString>(room)}, {249, ValueObject<Hashtable>(properties)}}));
        EXPECT_EQ(sent.getReturnCode(), 0);
        EXPECT_EQ(text(sent.getParameterForCode(230)), service.address(Role::Game, GetParam()));
        moveTo(client, Role::Game, secret);
        return ask(client, request(code, {{255, ValueObject<JString>(room)}, {248, ValueObject<Hashtable>(roomProperties)},
                                          {249, ValueObject<Hashtable>(properties)}}));
    }

    // The lobby's entry for a room from the next update that satisfies `wanted`.
    Hashtable awaitListing(RawClient& watcher, const char16_t* room, const std::vector<RawClient*>& others,
                           const std::function<bool(const Hashtable&)>& wanted)
    {
        for (;;) {
            const EventData update = awaitEvent(watcher, 229, others);
            if (update.getCode() != 229) {
                return Hashtable();
            }
            const Hashtable list = ValueObject<Hashtable>(update.getParameterForCode(222)).getDataCopy();
            const Object* entry = list.getValue(JString(room));
            if (entry != nullptr && wanted(ValueObject<Hashtable>(*entry).getDataCopy())) {
                return ValueObject<Hashtable>(*entry).getDataCopy();
            }
        }
    }

    static bool flagOf(const Hashtable& entry, unsigned char key)
    {
        const Object* value = entry.getValue(key);
        return value != nullptr && ValueObject<bool>(*value).getDataCopy();
    }

    AheadClock clock;
    RoomService service{clock};

private:
    std::vector<RawClient*> kept_;
};

TEST_P(Walk, OneClientFromTheNameServerThroughARoomAndBackToTheMaster)
{
    const std::unique_ptr<RawClient> client = newClient();
    const std::string secret = authenticateOnNameServer(*client);
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(enterLobby(*client, secret).getSize(), 0u);

    const OperationResponse created = enterRoom(*client, 227, secret, u"room", u"Ana");
    ASSERT_EQ(created.getReturnCode(), 0);
    EXPECT_EQ(ValueObject<int>(created.getParameterForCode(254)).getDataCopy(), 1);
    EXPECT_EQ(numbers(created.getParameterForCode(252)), std::vector<int>{1});
    const EventData joined = awaitEvent(*client, 255);
    EXPECT_EQ(ValueObject<int>(joined.getParameterForCode(254)).getDataCopy(), 1);
    EXPECT_EQ(numbers(joined.getParameterForCode(252)), std::vector<int>{1});

    // A game message goes to the listed players, the sender included, as event 0 with its sender.
    const std::vector<int> everyone{1};
    ASSERT_TRUE(client->send(request(253, {{245, ValueObject<JString>(u"hello")}, {244, ValueObject<unsigned char>(0)},
                                          {252, ValueObject<int*>(const_cast<int*>(everyone.data()), 1)}})));
    const EventData echo = awaitEvent(*client, 0);
    EXPECT_EQ(text(echo.getParameterForCode(245)), "hello");
    EXPECT_EQ(ValueObject<int>(echo.getParameterForCode(254)).getDataCopy(), 1);
    EXPECT_EQ(client->takeResponse(253), nullptr);

    EXPECT_EQ(ask(*client, request(254)).getReturnCode(), 0);
    EXPECT_EQ(service.roomCount(), 0u);
    EXPECT_EQ(enterLobby(*client, secret).getSize(), 0u);
}

TEST_P(Walk, TwoPlayersMeetRelayChangePropertiesAndPart)
{
    const std::unique_ptr<RawClient> ana = newClient();
    const std::unique_ptr<RawClient> ben = newClient();
    const std::unique_ptr<RawClient> watcher = newClient();
    const std::string anaSecret = authenticateOnNameServer(*ana);
    const std::string benSecret = authenticateOnNameServer(*ben);
    const std::string watcherSecret = authenticateOnNameServer(*watcher);
    enterLobby(*watcher, watcherSecret);
    enterLobby(*ben, benSecret);
    enterLobby(*ana, anaSecret);
    const std::vector<RawClient*> everyone{ana.get(), ben.get(), watcher.get()};

    ASSERT_EQ(enterRoom(*ana, 227, anaSecret, u"duo", u"Ana").getReturnCode(), 0);
    const Hashtable duo = awaitListing(*watcher, u"duo", everyone, [](const Hashtable&) { return true; });
    EXPECT_EQ(ValueObject<unsigned char>(*duo.getValue(static_cast<unsigned char>(252))).getDataCopy(), 1);
    EXPECT_TRUE(flagOf(duo, 253));

    const OperationResponse joined = enterRoom(*ben, 226, benSecret, u"duo", u"Ben");
    ASSERT_EQ(joined.getReturnCode(), 0);
    EXPECT_EQ(ValueObject<int>(joined.getParameterForCode(254)).getDataCopy(), 2);
    EXPECT_EQ(numbers(joined.getParameterForCode(252)), (std::vector<int>{1, 2}));
    EXPECT_EQ(ValueObject<Hashtable>(joined.getParameterForCode(249)).getDataCopy().getSize(), 2u);
    EXPECT_EQ(ask(*watcher, request(226, {{255, ValueObject<JString>(u"duo")}})).getReturnCode(), ReturnCode::RoomFull);
    EXPECT_EQ(ask(*watcher, request(227, {{255, ValueObject<JString>(u"duo")}})).getReturnCode(), ReturnCode::RoomExists);
    // Both hear of the join, each with the whole list of players.
    for (RawClient* player : {ana.get(), ben.get()}) {
        EventData join = awaitEvent(*player, 255, everyone);
        if (ValueObject<int>(join.getParameterForCode(254)).getDataCopy() == 1) {
            join = awaitEvent(*player, 255, everyone);
        }
        EXPECT_EQ(ValueObject<int>(join.getParameterForCode(254)).getDataCopy(), 2);
        EXPECT_EQ(numbers(join.getParameterForCode(252)), (std::vector<int>{1, 2}));
    }

    // Without targets an event goes to the others; with them, to exactly those listed.
    ASSERT_TRUE(ben->send(request(253, {{244, ValueObject<unsigned char>(7)}, {245, ValueObject<int>(70)}})));
    EXPECT_EQ(ValueObject<int>(awaitEvent(*ana, 7, everyone).getParameterForCode(254)).getDataCopy(), 2);
    const std::vector<int> both{1, 2};
    ASSERT_TRUE(ana->send(request(253, {{244, ValueObject<unsigned char>(8)}, {252, ValueObject<int*>(const_cast<int*>(both.data()), 2)}})));
    awaitEvent(*ana, 8, everyone);
    awaitEvent(*ben, 8, everyone);
    EXPECT_EQ(ben->takeEvent(7), nullptr);

    // Closing the room: the others hear of it, the lobby lists it closed, and it takes nobody more.
    Hashtable closed;
    closed.put(static_cast<unsigned char>(253), false);
    EXPECT_EQ(ask(*ana, request(252, {{251, ValueObject<Hashtable>(closed)}})).getReturnCode(), 0);
    const EventData changed = awaitEvent(*ben, 253, everyone);
    EXPECT_EQ(ValueObject<int>(changed.getParameterForCode(253)).getDataCopy(), 0);
    EXPECT_EQ(ValueObject<Hashtable>(changed.getParameterForCode(251)).getDataCopy(), closed);
    const Hashtable closedDuo = awaitListing(*watcher, u"duo", everyone, [](const Hashtable& entry) { return !flagOf(entry, 253); });
    EXPECT_EQ(ValueObject<unsigned char>(*closedDuo.getValue(static_cast<unsigned char>(252))).getDataCopy(), 2);
    EXPECT_EQ(ask(*watcher, request(226, {{255, ValueObject<JString>(u"duo")}})).getReturnCode(), ReturnCode::RoomClosed);
    ASSERT_TRUE(ana->send(request(253, {{244, ValueObject<unsigned char>(9)}, {252, ValueObject<int*>(const_cast<int*>(both.data()), 1)}})));
    awaitEvent(*ana, 9, everyone);
    EXPECT_EQ(ana->takeEvent(253), nullptr);

    // A player that goes away without leaving is taken out of the room all the same.
    ben->disconnect();
    const EventData left = awaitEvent(*ana, 254, everyone);
    EXPECT_EQ(ValueObject<int>(left.getParameterForCode(254)).getDataCopy(), 2);
    EXPECT_EQ(numbers(left.getParameterForCode(252)), std::vector<int>{1});

    // The last one out ends the room, and the lobby drops it.
    EXPECT_EQ(ask(*ana, request(254)).getReturnCode(), 0);
    const Hashtable removed = awaitListing(*watcher, u"duo", everyone, [](const Hashtable& entry) { return flagOf(entry, 251); });
    EXPECT_TRUE(flagOf(removed, 251));
    EXPECT_EQ(service.roomCount(), 0u);
}

// Requests the service refuses, with the return code each gets, in the order one client meets them.
// Rooms made at once by many clients reach the lobby in one update that lists them all, not an
// update each: a crowd that makes and loses rooms by the thousand does not bury the lobby's players.
TEST_P(Walk, RoomsMadeAtOnceReachTheLobbyInOneUpdate)
{
    constexpr int kRooms = 20;
    const std::unique_ptr<RawClient> watcher = newClient();
    const std::string secret = authenticateOnNameServer(*watcher);
    enterLobby(*watcher, secret);
    keepServiced(*watcher);
    std::vector<std::unique_ptr<RawClient>> makers;
    std::vector<RawClient*> all{watcher.get()};
    for (int i = 0; i < kRooms; ++i) {
        makers.push_back(newClient());
        moveTo(*makers.back(), Role::Game, authenticateOnNameServer(*makers.back()));
        keepServiced(*makers.back());
        all.push_back(makers.back().get());
    }
    // The service's clock stands still while it makes every room, as on a machine fast enough to
    // make them all within one update's ten milliseconds.
    clock.hold();
    for (int i = 0; i < kRooms; ++i) {
        const std::u16string room = u"room " + std::u16string(1, static_cast<char16_t>(u'a' + i));
        EXPECT_TRUE(
            makers[static_cast<size_t>(i)]->send(request(227, {{255, ValueObject<JString>(JString(room.c_str()))}})));
    }
    int made = 0;
    EXPECT_TRUE(runUntil(&service, all,
                         [&] {
                             for (const auto& maker : makers) made += maker->takeResponse(227) != nullptr ? 1 : 0;
                             return made == kRooms;
                         }))
        << made << " of " << kRooms << " rooms made";
    clock.letGo();
    const EventData update = awaitEvent(*watcher, 229, all);
    EXPECT_EQ(ValueObject<Hashtable>(update.getParameterForCode(222)).getDataCopy().getSize(),
              static_cast<unsigned>(kRooms));
}

TEST_P(Walk, RefusalsCarryTheirReturnCodes)
{
    struct Case {
        const char* what;
        OperationRequest question;
        int16_t code;
    };
    const auto refusesAll = [this](RawClient& client, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(ask(client, c.question).getReturnCode(), c.code) << c.what;
        }
    };
    const std::unique_ptr<RawClient> client = newClient();
    connect(*client, Role::Name);
    refusesAll(*client, {
                            {"no application id", request(230, {{210, ValueObject<JString>(u"eu")}}), ReturnCode::MissingParameter},
                            {"no region", request(230, {{224, ValueObject<JString>(u"app")}}), ReturnCode::UnknownRegion},
                            {"unknown region", request(230, {{224, ValueObject<JString>(u"app")}, {210, ValueObject<JString>(u"mars")}}),
                             ReturnCode::UnknownRegion},
                            {"lobby on the name server", request(229), ReturnCode::UnknownOperation},
                        });
    const std::string secret = authenticateOnNameServer(*client);

    client->disconnect();
    connect(*client, Role::Master);
    refusesAll(*client, {
                            {"lobby before authentication", request(229), ReturnCode::NotAuthenticated},
                            {"forged secret", request(230, {{221, ValueObject<JString>(u"0123456789abcdef0123456789abcdef")}}),
                             ReturnCode::InvalidSecret},
                            {"application id on the master", request(230, {{224, ValueObject<JString>(u"app")}}), ReturnCode::NotAuthenticated},
                        });
    ASSERT_EQ(ask(*client, request(230, {{221, ValueObject<JString>(JString(secret.c_str()))}})).getReturnCode(), 0);
    refusesAll(*client, {
                            {"join of a missing room", request(226, {{255, ValueObject<JString>(u"nowhere")}}), ReturnCode::RoomNotFound},
                            {"random join", request(225), ReturnCode::UnknownOperation},
                        });

    ASSERT_EQ(enterRoom(*client, 227, secret, u"taken", u"Ana").getReturnCode(), 0);
    Hashtable expected;
    expected.put(static_cast<unsigned char>(255), static_cast<unsigned char>(4));
    Hashtable changes;
    changes.put(JString(u"stage"), 3);
    refusesAll(*client, {
                            {"create while in a room", request(227, {{255, ValueObject<JString>(u"other")}}), ReturnCode::AlreadyInRoom},
                            {"join while in a room", request(226, {{255, ValueObject<JString>(u"taken")}}), ReturnCode::AlreadyInRoom},
                            {"stale expected properties",
                             request(252, {{251, ValueObject<Hashtable>(changes)}, {231, ValueObject<Hashtable>(expected)}}),
                             ReturnCode::PropertiesDiffer},
                            {"properties of a player not in the room",
                             request(252, {{251, ValueObject<Hashtable>(changes)}, {254, ValueObject<int>(9)}}), ReturnCode::NotInRoom},
                            {"event with the service's join code", request(253, {{244, ValueObject<unsigned char>(255)}}),
                             ReturnCode::ReservedEventCode},
                        });
    EXPECT_EQ(ask(*client, request(254)).getReturnCode(), 0);
    refusesAll(*client, {
                            {"properties outside a room", request(252, {{251, ValueObject<Hashtable>(changes)}}),
                             ReturnCode::NotInRoom},
                            {"event outside a room", request(253, {{244, ValueObject<unsigned char>(0)}}),
                             ReturnCode::NotInRoom},
                        });
}

// What a room lists in the lobby, its name included, is bounded to what a lounge shows: a room
// whose name or listed properties go beyond it is not made, and a change that would take it
// beyond is refused, while properties the room does not list may be as large as any.
TEST_P(Walk, ARoomListsNoMoreInTheLobbyThanALoungeShows)
{
    // A room's properties that list the stage in the lobby.
    const auto listed = [](const Object& stage) {
        Hashtable table;
        JString names[] = {JString(u"stage")};
        table.put(JString(u"stage"), stage);
        table.put(static_cast<unsigned char>(250), ValueObject<JString*>(names, 1));
        return table;
    };
    const auto create = [](const std::u16string& name, const Hashtable& properties) {
        return request(227,
                       {{255, ValueObject<JString>(JString(name.c_str()))}, {248, ValueObject<Hashtable>(properties)}});
    };
    const std::u16string longName(600, u'n');
    const std::unique_ptr<RawClient> client = newClient();
    const std::string secret = authenticateOnNameServer(*client);
    moveTo(*client, Role::Master, secret);
    EXPECT_EQ(ask(*client, create(longName, Hashtable())).getReturnCode(), ReturnCode::LimitReached);
    EXPECT_EQ(ask(*client, create(u"fits", Hashtable())).getReturnCode(), 0);

    moveTo(*client, Role::Game, secret);
    EXPECT_EQ(ask(*client, create(longName, Hashtable())).getReturnCode(), ReturnCode::LimitReached);
    EXPECT_EQ(ask(*client, create(u"big", listed(byteArray(600000, 0x5a)))).getReturnCode(), ReturnCode::LimitReached);
    EXPECT_EQ(ask(*client, create(u"fits", listed(ValueObject<JString>(JString(std::u16string(300, u'x').c_str())))))
                  .getReturnCode(),
              0);
    Hashtable grown;
    grown.put(JString(u"stage"), JString(std::u16string(600, u'y').c_str()));
    EXPECT_EQ(ask(*client, request(252, {{251, ValueObject<Hashtable>(grown)}})).getReturnCode(),
              ReturnCode::LimitReached);
    Hashtable unlisted;
    unlisted.put(JString(u"map"), byteArray(600000, 0x5a));
    EXPECT_EQ(ask(*client, request(252, {{251, ValueObject<Hashtable>(unlisted)}})).getReturnCode(), 0);
}

// A lobby member serviced seldom, as a game loading a stage is, while a room's listing changes at
// every step of the service: over UDP it is sent the room's newest state each time it has caught
// up, not every change, and it stays; its view ends at the room's last state on both transports
// (over TCP the socket takes what the member has not read yet).
TEST_P(Walk, ASlowLobbyMemberFallsBehindInTimeNotInBytes)
{
    constexpr int kChanges = 400;
    constexpr int kServicedEvery = 20;
    const auto stage = [](int change) {
        std::u16string text(300, u'x');
        const std::string number = std::to_string(change);
        std::copy(number.begin(), number.end(), text.begin());
        return ValueObject<JString>(JString(text.c_str()));
    };
    const std::unique_ptr<RawClient> watcher = newClient();
    enterLobby(*watcher, authenticateOnNameServer(*watcher));
    const std::unique_ptr<RawClient> host = newClient();
    moveTo(*host, Role::Game, authenticateOnNameServer(*host));
    Hashtable properties;
    JString names[] = {JString(u"stage")};
    properties.put(JString(u"stage"), stage(0));
    properties.put(static_cast<unsigned char>(250), ValueObject<JString*>(names, 1));
    ASSERT_EQ(
        ask(*host, request(227, {{255, ValueObject<JString>(u"flapping")}, {248, ValueObject<Hashtable>(properties)}}))
            .getReturnCode(),
        0);
    for (int change = 1; change <= kChanges; ++change) {
        Hashtable changed;
        changed.put(JString(u"stage"), stage(change));
        ASSERT_EQ(ask(*host, request(252, {{251, ValueObject<Hashtable>(changed)}})).getReturnCode(), 0);
        // Time for the host's budgets to refill, and for the member's resends.
        clock.moveAhead(5);
        service.step();
        if (change % kServicedEvery == 0) {
            watcher->service();
        }
    }
    const Hashtable last = awaitListing(*watcher, u"flapping", {host.get()}, [&](const Hashtable& entry) {
        const Object* value = entry.getValue(JString(u"stage"));
        return value != nullptr && ValueObject<JString>(*value).getDataCopy() == stage(kChanges).getDataCopy();
    });
    EXPECT_NE(last.getSize(), 0u);
    const size_t updates = static_cast<size_t>(std::count_if(
        watcher->events.begin(), watcher->events.end(), [](const EventData& event) { return event.getCode() == 229; }));
    if (GetParam() == ClientLink::Transport::Udp) {
        EXPECT_LT(updates, static_cast<size_t>(kChanges / 4));
    }
    EXPECT_TRUE(watcher->connected());
}

TEST_P(Walk, PlayersChangeOnlyTheirOwnPropertiesAndLogInOnlyWithTheirOwnSecrets)
{
    const std::unique_ptr<RawClient> ana = newClient();
    const std::unique_ptr<RawClient> ben = newClient();
    const std::unique_ptr<RawClient> thief = newClient();
    const std::string anaSecret = authenticateOnNameServer(*ana);
    const std::string benSecret = authenticateOnNameServer(*ben);
    const std::string thiefSecret = authenticateOnNameServer(*thief);
    enterLobby(*ana, anaSecret);
    enterLobby(*ben, benSecret);
    ASSERT_EQ(enterRoom(*ana, 227, anaSecret, u"duo", u"Ana").getReturnCode(), 0);
    ASSERT_EQ(enterRoom(*ben, 226, benSecret, u"duo", u"Ben").getReturnCode(), 0);

    Hashtable renamed;
    renamed.put(static_cast<unsigned char>(255), JString(u"Mallory"));
    const auto ofPlayer = [&renamed](int number) {
        return request(252, {{251, ValueObject<Hashtable>(renamed)}, {254, ValueObject<int>(number)}});
    };
    EXPECT_EQ(ask(*ben, ofPlayer(1)).getReturnCode(), ReturnCode::NotAllowed);
    EXPECT_EQ(ask(*ben, ofPlayer(2)).getReturnCode(), 0);
    Hashtable stage;
    stage.put(JString(u"stage"), 3);
    EXPECT_EQ(ask(*ben, request(252, {{251, ValueObject<Hashtable>(stage)}})).getReturnCode(), 0);  // the room's

    // Ana's secret is hers alone while she plays; the thief's own still logs in.
    thief->disconnect();
    connect(*thief, Role::Game);
    EXPECT_EQ(ask(*thief, request(230, {{221, ValueObject<JString>(JString(anaSecret.c_str()))}})).getReturnCode(),
              ReturnCode::InvalidSecret);
    EXPECT_EQ(ask(*thief, request(230, {{221, ValueObject<JString>(JString(thiefSecret.c_str()))}})).getReturnCode(), 0);
}

// Which players a room takes, its player limit and whether it is open or visible, is for its
// master client (the game's host) to change: a guest's change of any of them is refused and
// changes nothing, while its change of the room's other properties goes through. Once the host
// has left, the guest is the room's master.
TEST_P(Walk, OnlyTheRoomsMasterChangesItsPlayerLimitAndFlags)
{
    const std::unique_ptr<RawClient> ana = newClient();
    const std::unique_ptr<RawClient> ben = newClient();
    const std::unique_ptr<RawClient> cid = newClient();
    const std::string anaSecret = authenticateOnNameServer(*ana);
    const std::string benSecret = authenticateOnNameServer(*ben);
    const std::string cidSecret = authenticateOnNameServer(*cid);
    enterLobby(*ana, anaSecret);
    enterLobby(*ben, benSecret);
    ASSERT_EQ(enterRoom(*ana, 227, anaSecret, u"duo", u"Ana").getReturnCode(), 0);
    ASSERT_EQ(enterRoom(*ben, 226, benSecret, u"duo", u"Ben").getReturnCode(), 0);
    moveTo(*cid, Role::Game, cidSecret);
    const auto change = [](std::initializer_list<std::pair<Object, Object>> entries) {
        Hashtable changes;
        for (const auto& [key, value] : entries) changes.put(key, value);
        return request(252, {{251, ValueObject<Hashtable>(changes)}});
    };
    const Object limit = ValueObject<unsigned char>(255);
    const Object open = ValueObject<unsigned char>(253);
    const Object visible = ValueObject<unsigned char>(254);
    const Object stage = ValueObject<JString>(u"stage");
    const OperationRequest joinDuo = request(226, {{255, ValueObject<JString>(u"duo")}});

    struct Case {
        const char* what;
        OperationRequest question;
    };
    for (const Case& c : {Case{"a player limit of 16", change({{limit, ValueObject<unsigned char>(16)}})},
                          Case{"no player limit", change({{limit, Object()}})},
                          Case{"closed", change({{open, ValueObject<bool>(false)}})},
                          Case{"hidden", change({{visible, ValueObject<bool>(false)}})},
                          Case{"a player limit beside a stage",
                               change({{stage, ValueObject<int>(3)}, {limit, ValueObject<unsigned char>(16)}})}}) {
        EXPECT_EQ(ask(*ben, c.question).getReturnCode(), ReturnCode::NotAllowed) << c.what;
    }
    EXPECT_EQ(ask(*cid, joinDuo).getReturnCode(), ReturnCode::RoomFull);
    EXPECT_EQ(ask(*ben, change({{stage, ValueObject<int>(3)}})).getReturnCode(), 0);

    EXPECT_EQ(ask(*ana, change({{open, ValueObject<bool>(false)}})).getReturnCode(), 0);
    EXPECT_EQ(ask(*ben, change({{open, ValueObject<bool>(true)}})).getReturnCode(), ReturnCode::NotAllowed);
    EXPECT_EQ(ask(*cid, joinDuo).getReturnCode(), ReturnCode::RoomClosed);

    EXPECT_EQ(ask(*ana, request(254)).getReturnCode(), 0);
    EXPECT_EQ(
        ask(*ben, change({{open, ValueObject<bool>(true)}, {limit, ValueObject<unsigned char>(3)}})).getReturnCode(),
        0);
    EXPECT_EQ(ask(*cid, joinDuo).getReturnCode(), 0);
}

// A player whose link died comes back through a new one with the secret it holds. The secret
// travels to the game server in the clear, so whoever read a login off the wire holds it too: only
// a newcomer that also holds the datagram keys that went out with it, in the name server's
// encrypted answer, takes the place of the silent link. Over TCP there are no such keys, and the
// place stays the old link's until it times out.
TEST_P(Walk, OnlyThePlayerWithItsKeysTakesThePlaceOfItsSilentLink)
{
    const std::unique_ptr<RawClient> ana = newClient();
    const std::unique_ptr<RawClient> ben = newClient();
    const std::unique_ptr<RawClient> thief = newClient();
    const std::string anaSecret = authenticateOnNameServer(*ana);
    const std::string benSecret = authenticateOnNameServer(*ben);
    authenticateOnNameServer(*thief);
    enterLobby(*ana, anaSecret);
    enterLobby(*ben, benSecret);
    ASSERT_EQ(enterRoom(*ana, 227, anaSecret, u"duo", u"Ana").getReturnCode(), 0);
    ASSERT_EQ(enterRoom(*ben, 226, benSecret, u"duo", u"Ben").getReturnCode(), 0);
    const auto join = [](const char16_t* player) {
        Hashtable properties;
        properties.put(static_cast<unsigned char>(255), JString(player));
        return request(226, {{255, ValueObject<JString>(u"duo")}, {249, ValueObject<Hashtable>(properties)}});
    };

    // Ana's old link says nothing more from here on; the thief read her login off the wire.
    const OperationRequest login = request(230, {{221, ValueObject<JString>(JString(anaSecret.c_str()))}});
    connect(*thief, Role::Game);
    EXPECT_EQ(ask(*thief, login).getReturnCode(), ReturnCode::InvalidSecret) << "the old link may still be alive";
    clock.moveAhead(5000);
    // That link of the thief's did not log in in time: it comes through a new one.
    connect(*thief, Role::Game);
    if (GetParam() == ClientLink::Transport::Tcp) {
        EXPECT_EQ(ask(*thief, login).getReturnCode(), ReturnCode::InvalidSecret);
        return;
    }
    // The login and a join in one datagram: the login is let in, but its link is sealed from then
    // on with Ana's keys, which the thief lacks, so it cannot read the answer and nothing more of
    // it is served, the join behind the login included.
    ASSERT_TRUE(thief->send(login));
    ASSERT_TRUE(thief->send(join(u"Mallory")));
    const auto& sealedOut = static_cast<const UdpRawClient&>(*thief);
    ASSERT_TRUE(run(*thief, [&] { return sealedOut.datagramsDropped() > 0; }))
        << "the thief's login was not answered sealed";
    // Ben's next answer comes behind whatever the service sent him before it: Ana is still there.
    Hashtable ready;
    ready.put(JString(u"ready"), true);
    ASSERT_EQ(
        ask(*ben, request(252, {{251, ValueObject<Hashtable>(ready)}, {254, ValueObject<int>(2)}})).getReturnCode(), 0);
    EXPECT_EQ(ben->takeEvent(254), nullptr) << "the thief's login let Ana's place go";

    // Ana herself comes back with her keys: she takes her old place, which leaves the room, and
    // joins it again.
    connect(*ana, Role::Game);
    ASSERT_EQ(ask(*ana, login).getReturnCode(), 0);
    const OperationResponse rejoined = ask(*ana, join(u"Ana"));
    ASSERT_EQ(rejoined.getReturnCode(), 0);
    EXPECT_EQ(numbers(rejoined.getParameterForCode(252)), (std::vector<int>{2, 3}));
    EXPECT_EQ(ValueObject<int>(awaitEvent(*ben, 254, {ana.get()}).getParameterForCode(254)).getDataCopy(), 1);
    const EventData back = awaitEvent(*ben, 255, {ana.get()});
    EXPECT_EQ(ValueObject<int>(back.getParameterForCode(254)).getDataCopy(), 3);
    const Hashtable backProperties = ValueObject<Hashtable>(back.getParameterForCode(249)).getDataCopy();
    EXPECT_EQ(text(*backProperties.getValue(static_cast<unsigned char>(255))), "Ana");
}

TEST_P(Walk, ClientsAreHeldToTheirLimitsWhileOthersAreStillAnswered)
{
    const std::unique_ptr<RawClient> greedy = newClient();
    const std::unique_ptr<RawClient> decent = newClient();
    const std::string secret = authenticateOnNameServer(*greedy);
    enterLobby(*greedy, secret);
    ASSERT_EQ(enterRoom(*greedy, 227, secret, u"big", u"Ana").getReturnCode(), 0);
    const auto properties = [](unsigned count, int value) {
        Hashtable table;
        for (unsigned i = 0; i < count; ++i) table.put(JString(u"k") += static_cast<int>(i), value);
        return table;
    };
    const auto setRoom = [](const Hashtable& changes) { return request(252, {{251, ValueObject<Hashtable>(changes)}}); };
    // The room already has its player limit: a full table is one more.
    EXPECT_EQ(ask(*greedy, setRoom(properties(ClientLimit::Properties - 1, 1))).getReturnCode(), 0);
    EXPECT_EQ(ask(*greedy, setRoom(properties(1, 2))).getReturnCode(), 0) << "replacing a key of a full table";
    Hashtable beyond;
    beyond.put(JString(u"more"), 1);
    EXPECT_EQ(ask(*greedy, setRoom(beyond)).getReturnCode(), ReturnCode::LimitReached);
    Hashtable removal;
    removal.put(JString(u"k0"), Object());
    EXPECT_EQ(ask(*greedy, setRoom(removal)).getReturnCode(), 0);
    EXPECT_EQ(ask(*greedy, setRoom(beyond)).getReturnCode(), 0);

    // A burst of requests far beyond the budget: as many as may wait are held back, the rest are
    // refused, and the others are answered.
    ASSERT_EQ(ask(*greedy, request(254)).getReturnCode(), 0);
    moveTo(*greedy, Role::Master, secret);
    const size_t before = greedy->responses.size();
    // So many that they arrive well within the seconds the budget takes to refill, however slow
    // the build: leaving the lobby is answered briefly.
    const int burst = static_cast<int>(ClientLimit::RequestBurst) * 6;
    for (int i = 0; i < burst; ++i) ASSERT_TRUE(greedy->send(request(228)));
    connect(*decent, Role::Name);
    EXPECT_EQ(ask(*decent, request(220)).getReturnCode(), 0);
    ASSERT_TRUE(runUntil(
        &service, {greedy.get()}, [&] { return greedy->responses.size() >= before + static_cast<size_t>(burst); },
        std::chrono::seconds(30)));
    const auto refused = std::count_if(greedy->responses.begin() + static_cast<std::ptrdiff_t>(before), greedy->responses.end(),
                                       [](const OperationResponse& response) { return response.getReturnCode() == ReturnCode::LimitReached; });
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, burst);
}

TEST_P(Walk, AnswersWhileRunningOnItsOwnThread)
{
    RoomService running;
    running.start();
    const std::unique_ptr<RawClient> client = newClient();
    ASSERT_TRUE(client->connect(running.address(Role::Name, GetParam())));
    ASSERT_TRUE(runUntil(nullptr, {client.get()}, [&client] { return client->connected(); }));
    ASSERT_TRUE(client->send(request(220)));
    ASSERT_TRUE(runUntil(nullptr, {client.get()}, [&client] { return client->takeResponse(220) != nullptr; }));
    running.stop();
}

INSTANTIATE_TEST_SUITE_P(Transports, Walk, ::testing::Values(ClientLink::Transport::Udp, ClientLink::Transport::Tcp),
                         [](const auto& info) { return info.param == ClientLink::Transport::Udp ? "Udp" : "Tcp"; });

}  // namespace

}  // namespace RoomServer::Testing
