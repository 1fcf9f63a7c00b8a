/*
 * Passes the fixture's client on to the free helpers that answer requests and walk it to the
 * lobby.
 */
#include "cloud/matchmaking/ScriptedClient.h"

#include <gtest/gtest.h>

#include "cloud/matchmaking/testing/ScriptedJourney.h"

namespace Cloud::Matchmaking::Testing {

void ScriptedClient::respond(uint8_t code, const Wire::Parameters& parameters, int16_t returnCode,
                             const Common::JString& message)
{
    Testing::respond(client, code, parameters, returnCode, message);
}

void ScriptedClient::connectToLobby(const Common::JString& userName)
{
    // A failed walk ends only this helper, so the calling test runs on.
    ASSERT_TRUE(walkToLobby(client, userName));
}

}  // namespace Cloud::Matchmaking::Testing
