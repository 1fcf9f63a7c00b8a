#include "cloud/matchmaking/ScriptedClient.h"

#include <gtest/gtest.h>

#include "cloud/matchmaking/Properties.h"

namespace Cloud::Matchmaking::Testing {

namespace P = ParameterCode;

void ScriptedClient::connectToLobby(const Common::JString& userName)
{
    ASSERT_TRUE(client.connect(AuthenticationValues(), userName, u"ns.example"));
    client.onStatusChanged(1024);
    client.onStatusChanged(1048);
    Wire::Parameters regions;
    regions.put(P::Region, stringArray({u"eu"}));
    regions.put(P::Address, stringArray({u"eu.example:5055"}));
    respond(OperationCode::GetRegions, regions);
    ASSERT_TRUE(client.selectRegion(u"eu"));
    Wire::Parameters granted;
    granted.put(P::Secret, Common::ValueObject<Common::JString>(Common::JString(u"token-1")));
    granted.put(P::Address, Common::ValueObject<Common::JString>(Common::JString(u"master.example:5055")));
    granted.put(P::Cluster, Common::ValueObject<Common::JString>(Common::JString(u"c1")));
    respond(OperationCode::Authenticate, granted);
    client.onStatusChanged(1025);
    client.onStatusChanged(1024);
    respond(OperationCode::Authenticate);
    respond(OperationCode::JoinLobby);
}

}  // namespace Cloud::Matchmaking::Testing
