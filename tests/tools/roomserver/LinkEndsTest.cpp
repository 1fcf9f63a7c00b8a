/*
 * Runs one service on a hand-set clock through two link ends, once per transport: a client that
 * disconnects and a client that stays past the login deadline. Real clients connect to the
 * service's own addresses, and stepping both sides together moves each end from the link into the
 * log callback's list, which the test searches. The counts and the summary are read last, once
 * both ends are logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RawClient.h"
#include "cloud/platform/TickClock.h"
#include "roomserver/RoomService.h"

namespace RoomServer::Testing {

namespace {

class ServiceEnds : public ::testing::TestWithParam<ClientLink::Transport> {};

// The service counts every end of its servers' links by its reason, for its summary, and logs each
// with its server, transport and client when asked to; a UDP client it ends is told why.
TEST_P(ServiceEnds, CountsAndLogsEachEndByItsReason)
{
    const ClientLink::Transport transport = GetParam();
    const std::string over = transport == ClientLink::Transport::Udp ? "udp" : "tcp";
    Cloud::Platform::ManualTickClock clock{1000};
    RoomService service(clock);
    std::vector<std::string> logged;
    service.logEnds([&logged](const std::string& line) { logged.push_back(line); });
    ASSERT_TRUE(service.valid());
    // ASSERT_ macros cannot be used in a lambda that returns a value, so a failed connection is
    // recorded and the client is returned anyway.
    const auto connected = [&](RoomService::Role role) {
        auto client = makeClient(transport);
        EXPECT_TRUE(client->connect(service.address(role, transport)));
        EXPECT_TRUE(runUntil(&service, {client.get()}, [&] { return client->connected(); }));
        return client;
    };
    // The search covers all lines logged so far, so each text awaited must be one that no earlier
    // end produced.
    const auto loggedEnd = [&](const std::string& what, RawClient& client) {
        return runUntil(&service, {&client}, [&] {
            return std::any_of(logged.begin(), logged.end(),
                               [&](const std::string& line) { return line.find(what) != std::string::npos; });
        });
    };

    // A client that leaves.
    const auto leaving = connected(RoomService::Role::Master);
    leaving->disconnect();
    // The text stops at the colon because the client's port differs from run to run.
    EXPECT_TRUE(loggedEnd("master " + over + " link of 127.0.0.1:", *leaving)) << ::testing::PrintToString(logged);
    EXPECT_TRUE(loggedEnd("ended: client gone", *leaving));

    // A client that never logs in, past its deadline.
    const auto idle = connected(RoomService::Role::Name);
    // The first client's end is already logged, so this jump cannot turn it into a login deadline.
    clock.advance(ClientLink::kLoginLimit + 1);
    EXPECT_TRUE(loggedEnd("name " + over + " link of 127.0.0.1:", *idle)) << ::testing::PrintToString(logged);
    EXPECT_TRUE(loggedEnd("ended: login deadline", *idle));
    if (transport == ClientLink::Transport::Udp) {
        // Held by reference, since the status may arrive only during the run below.
        const auto& statuses = static_cast<const UdpRawClient&>(*idle).statuses();
        EXPECT_TRUE(runUntil(&service, {idle.get()}, [&] {
            return std::count(statuses.begin(), statuses.end(),
                              Cloud::Wire::Internal::StatusCode::DisconnectByServer) == 1;
        }));
    }
    EXPECT_EQ(service.ends().count(LinkEnd::ClientGone), 1u);
    EXPECT_EQ(service.ends().count(LinkEnd::LoginDeadline), 1u);
    const std::string summary = service.ends().summary();
    // Reasons that never occurred are listed too, with a zero.
    for (const char* counted : {"client gone 1", "login deadline 1", "silence 0", "service full 0"}) {
        EXPECT_NE(summary.find(counted), std::string::npos) << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ServiceEnds,
                         ::testing::Values(ClientLink::Transport::Udp, ClientLink::Transport::Tcp),
                         [](const auto& info) { return info.param == ClientLink::Transport::Udp ? "Udp" : "Tcp"; });

}  // namespace

}  // namespace RoomServer::Testing
