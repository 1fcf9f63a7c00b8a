#include <gtest/gtest.h>

#include <string>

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

// The walk of one client through the service, step by step, over one transport.
class Walk : public ::testing::TestWithParam<ClientLink::Transport> {
protected:
    void SetUp() override { ASSERT_TRUE(service.valid()); }

    std::unique_ptr<RawClient> newClient() { return makeClient(GetParam()); }

    bool run(RawClient& client, const std::function<bool()>& done) { return runUntil(service, {&client}, done); }

    void connect(RawClient& client, Role role)
    {
        ASSERT_TRUE(client.connect(service.address(role, GetParam())));
        ASSERT_TRUE(run(client, [&client] { return client.connected(); }));
    }

    // Sends and waits for the response to it.
    OperationResponse ask(RawClient& client, const OperationRequest& question)
    {
        EXPECT_TRUE(client.send(question));
        const OperationResponse* answer = nullptr;
        EXPECT_TRUE(run(client, [&] { return (answer = client.takeResponse(question.getOperationCode())) != nullptr; }))
            << "no answer to " << int(question.getOperationCode());
        return answer != nullptr ? *answer : OperationResponse(question.getOperationCode(), -100);
    }

    EventData awaitEvent(RawClient& client, uint8_t code, const std::vector<RawClient*>& others = {})
    {
        std::vector<RawClient*> clients = others;
        clients.push_back(&client);
        const EventData* event = nullptr;
        EXPECT_TRUE(runUntil(service, clients, [&] { return (event = client.takeEvent(code)) != nullptr; })) << "no event " << int(code);
        return event != nullptr ? *event : EventData(0, Parameters());
    }

    // Regions, then authentication for the sixth: the secret the name server issued.
    std::string authenticateOnNameServer(RawClient& client)
    {
        connect(client, Role::Name);
        const OperationResponse regions = ask(client, request(220, {{224, ValueObject<JString>(u"app-id")}}));
        const Cloud::Common::JVector<JString> names = ValueObject<JString*>(regions.getParameterForCode(210)).getDataCopy();
        const Cloud::Common::JVector<JString> addresses = ValueObject<JString*>(regions.getParameterForCode(230)).getDataCopy();
        EXPECT_GE(names.getSize(), 6u);
        EXPECT_EQ(names.getSize(), addresses.getSize());
        const OperationResponse authenticated =
            ask(client, request(230, {{224, ValueObject<JString>(u"app-id")}, {220, ValueObject<JString>(u"0.9")}, {210, ValueObject<JString>(names[5])}}));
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

    RoomService service;
};

TEST_P(Walk, OneClientFromTheNameServerThroughARoomAndBackToTheMaster)
{
    const std::unique_ptr<RawClient> client = newClient();
    const std::string secret = authenticateOnNameServer(*client);
    ASSERT_EQ(secret.size(), 32u);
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

INSTANTIATE_TEST_SUITE_P(Transports, Walk, ::testing::Values(ClientLink::Transport::Udp, ClientLink::Transport::Tcp),
                         [](const auto& info) { return info.param == ClientLink::Transport::Udp ? "Udp" : "Tcp"; });

}  // namespace

}  // namespace RoomServer::Testing
