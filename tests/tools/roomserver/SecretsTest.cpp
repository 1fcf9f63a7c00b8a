#include "roomserver/Secrets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/common/Dictionary.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/TickClock.h"
#include "roomserver/RoomService.h"
#include "tools/roomserver/HandFedClient.h"
#include "tools/roomserver/StandInLink.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using Cloud::Wire::OperationRequest;
using Role = RoomService::Role;

std::string secretIn(const HandFedClient& client)
{
    const auto answers = client.answers();
    if (answers.size() < 2 || !answers.back().response) return {};
    return Cloud::Common::UTF8String(
               ValueObject<JString>(answers.back().response->getParameterForCode(221)).getDataCopy())
        .cstr();
}

// Many clients ask the name server for secrets, each as fast as its budget allows, far more than
// the service ever kept: a player who got its secret before them still logs in with it.
TEST(Secrets, APlayersSecretLogsInWhileManyClientsAskForSecretsAtTheirAllowedRate)
{
    // In one second, more secrets than the service ever kept, each client within its budget.
    constexpr int kSecrets = 70000;
    const int perClient = static_cast<int>(ClientLimit::RequestsPerSecond * 0.9);
    Cloud::Platform::ManualTickClock clock{5000};
    RoomService service{clock};
    HandFedClient player(service);
    player.request(secretRequest());
    const std::string secret = secretIn(player);
    ASSERT_FALSE(secret.empty());

    const Bytes ask = HandFedClient::message(Cloud::Wire::Internal::MessageType::Operation, secretRequest());
    std::vector<std::unique_ptr<HandFedClient>> askers;
    for (int i = 0; i < kSecrets / perClient + 1; ++i) askers.push_back(std::make_unique<HandFedClient>(service));
    clock.advance(1000);
    for (const auto& asker : askers) {
        for (int i = 0; i < perClient; ++i) asker->feed(ask);
    }
    service.step();
    for (const auto* asker : {askers.front().get(), askers.back().get()}) {
        EXPECT_EQ(asker->answerCount(), static_cast<size_t>(perClient)) << "every ask was answered";
        EXPECT_EQ(asker->lastReturnCode(), ReturnCode::Ok) << "the asks were within the budget";
    }

    HandFedClient master(service, Role::Master);
    master.request(operationRequest(230, {{221, ValueObject<JString>(JString(secret.c_str()))}}));
    EXPECT_EQ(master.lastReturnCode(), ReturnCode::Ok);
}

// A link that records the datagram keys it is told to encrypt with.
class KeyedLink : public StandInLink {
public:
    Transport transport() const override { return Transport::Udp; }
    bool encryptDatagrams(std::span<const uint8_t> secret, std::span<const uint8_t> hmacSecret) override
    {
        keys = {Bytes(secret.begin(), secret.end()), Bytes(hmacSecret.begin(), hmacSecret.end())};
        return true;
    }

    std::vector<Bytes> keys;
};

Bytes bytesAt(const Cloud::Common::Dictionary<unsigned char, Cloud::Common::Object>& data, unsigned char key)
{
    const ValueObject<unsigned char*> value(*data.getValue(key));
    return value.getDataAddress() ? Bytes(value.getDataAddress(), value.getDataAddress() + value.getElementCount())
                                  : Bytes();
}

// Only what this service sealed, unchanged and within its lifetime, logs in; the datagram keys
// handed out with a secret are the ones its login turns on, and a secret without keys turns none on.
TEST(Secrets, OnlyTheServicesOwnSecretsLogInWithinTheirLifetimeWithTheKeysTheyWereIssuedWith)
{
    Cloud::Platform::ManualTickClock clock{1000};
    ServiceTime time{clock};
    Secrets secrets(time);
    Secrets elsewhere(time);
    const std::string plain = secrets.issue(false);
    const std::string keyed = secrets.issue(true);
    EXPECT_NE(secrets.issue(false), plain) << "two secrets of one millisecond";
    std::string changed = plain;
    changed[changed.size() / 2] = changed[changed.size() / 2] == '0' ? '1' : '0';
    std::string upper = plain;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        std::string secret;
        bool logsIn;
    };
    for (const Case& c :
         {Case{"issued here", plain, true}, Case{"issued here with keys", keyed, true},
          Case{"one digit changed", changed, false}, Case{"cut short", plain.substr(0, plain.size() - 2), false},
          Case{"longer", plain + "00", false}, Case{"empty", "", false}, Case{"upper case", upper, false},
          Case{"not hexadecimal", std::string(plain.size(), 'z'), false},
          Case{"issued by another service", elsewhere.issue(false), false}}) {
        EXPECT_EQ(secrets.issued(c.secret), c.logsIn) << c.what;
    }

    Cloud::Wire::OperationResponse answer(230, 0);
    secrets.offerDatagramKeys(keyed, answer);
    const Cloud::Common::Dictionary<unsigned char, Cloud::Common::Object> data =
        ValueObject<Cloud::Common::Dictionary<unsigned char, Cloud::Common::Object>>(answer.getParameterForCode(192))
            .getDataCopy();
    KeyedLink link;
    secrets.encryptWithKeysOf(link, JString(keyed.c_str()));
    ASSERT_EQ(link.keys.size(), 2u);
    EXPECT_EQ(link.keys[0].size(), 32u);
    EXPECT_EQ(link.keys[0], bytesAt(data, 1));
    EXPECT_EQ(link.keys[1], bytesAt(data, 2));
    EXPECT_NE(link.keys[0], link.keys[1]);

    Cloud::Wire::OperationResponse plainAnswer(230, 0);
    secrets.offerDatagramKeys(plain, plainAnswer);
    EXPECT_EQ(plainAnswer.getParameterForCode(192).getType(), Cloud::Common::TypeCode::NIL);
    KeyedLink plainLink;
    secrets.encryptWithKeysOf(plainLink, JString(plain.c_str()));
    EXPECT_TRUE(plainLink.keys.empty());

    clock.advance(Secrets::kLifetime);
    EXPECT_TRUE(secrets.issued(plain)) << "at the end of its lifetime";
    clock.advance(1);
    EXPECT_FALSE(secrets.issued(plain)) << "past its lifetime";
    EXPECT_FALSE(secrets.issued(keyed));
}

// A secret carries the service's own time, which never wraps: it stays refused past its lifetime
// however long the service runs, across the tick clock's wrap every 49.7 days, and tells nothing
// of how long the machine has been up.
TEST(Secrets, ASecretStaysRefusedPastItsLifetimeHoweverLongTheServiceRuns)
{
    constexpr uint32_t kDay = 24 * 60 * 60 * 1000;
    constexpr uint32_t kUpTimes[] = {1000, 0xFFFFFFFFu - 1000};
    std::vector<std::string> first;
    for (const uint32_t upFor : kUpTimes) {
        Cloud::Platform::ManualTickClock clock{upFor};
        ServiceTime time{clock};
        Secrets secrets(time);
        const std::string secret = secrets.issue(false);
        first.push_back(secret);
        clock.advance(2000);
        EXPECT_TRUE(secrets.issued(secret)) << "the machine up for " << upFor;
        for (int day = 1; day <= 60; ++day) {
            clock.advance(kDay);
            EXPECT_FALSE(secrets.issued(secret)) << "day " << day << ", the machine up for " << upFor;
        }
    }
    // Issued at their services' start on machines up for different times: the flags and the time
    // before the random bytes are the same.
    EXPECT_EQ(first[0].substr(0, 18), first[1].substr(0, 18));
}

}  // namespace

}  // namespace RoomServer::Testing
