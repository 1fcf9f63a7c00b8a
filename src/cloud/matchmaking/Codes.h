#pragma once

#include <cstdint>

namespace Cloud::Matchmaking {

// The room service's operations.
namespace OperationCode {
inline constexpr uint8_t WebRpc = 219;
inline constexpr uint8_t GetRegions = 220;
inline constexpr uint8_t LobbyStats = 221;
inline constexpr uint8_t FindFriends = 222;
inline constexpr uint8_t JoinRandomRoom = 225;
inline constexpr uint8_t JoinRoom = 226;
inline constexpr uint8_t CreateRoom = 227;
inline constexpr uint8_t LeaveLobby = 228;
inline constexpr uint8_t JoinLobby = 229;
inline constexpr uint8_t Authenticate = 230;
inline constexpr uint8_t AuthenticateOnce = 231;
inline constexpr uint8_t ChangeGroups = 248;
inline constexpr uint8_t SetProperties = 252;
inline constexpr uint8_t RaiseEvent = 253;
inline constexpr uint8_t LeaveRoom = 254;
}  // namespace OperationCode

// Keys of the parameters of requests and responses (several keys mean different things in
// different operations).
namespace ParameterCode {
inline constexpr uint8_t FindFriendsRequestList = 1;
inline constexpr uint8_t FindFriendsResponseOnline = 1;
inline constexpr uint8_t FindFriendsResponseRoomIds = 2;
inline constexpr uint8_t EncryptionData = 192;
inline constexpr uint8_t Cluster = 196;
inline constexpr uint8_t Nickname = 202;
inline constexpr uint8_t Plugins = 204;
inline constexpr uint8_t CacheSliceIndex = 205;
inline constexpr uint8_t WebRpcReturnCode = 207;
inline constexpr uint8_t WebRpcParameters = 208;
inline constexpr uint8_t UriPath = 209;
inline constexpr uint8_t Region = 210;
inline constexpr uint8_t LobbyStats = 211;
inline constexpr uint8_t LobbyType = 212;
inline constexpr uint8_t LobbyName = 213;
inline constexpr uint8_t ClientAuthenticationData = 214;
inline constexpr uint8_t JoinMode = 215;
inline constexpr uint8_t ClientAuthenticationParameters = 216;
inline constexpr uint8_t ClientAuthenticationType = 217;
inline constexpr uint8_t AppVersion = 220;
inline constexpr uint8_t Secret = 221;
inline constexpr uint8_t MatchmakingType = 223;
inline constexpr uint8_t ApplicationID = 224;
inline constexpr uint8_t UserID = 225;
inline constexpr uint8_t GameList = 222;
inline constexpr uint8_t MasterPeerCount = 227;
inline constexpr uint8_t GameCount = 228;
inline constexpr uint8_t PeerCount = 229;
inline constexpr uint8_t Address = 230;
inline constexpr uint8_t ExpectedValues = 231;
inline constexpr uint8_t CheckUserOnJoin = 232;
inline constexpr uint8_t IsComingBack = 233;
inline constexpr uint8_t IsInactive = 233;
inline constexpr uint8_t EventForward = 234;
inline constexpr uint8_t PlayerTtl = 235;
inline constexpr uint8_t EmptyRoomTtl = 236;
inline constexpr uint8_t SuppressRoomEvents = 237;
inline constexpr uint8_t Add = 238;
inline constexpr uint8_t PublishUserID = 239;
inline constexpr uint8_t Remove = 239;
inline constexpr uint8_t Group = 240;
inline constexpr uint8_t CleanupCacheOnLeave = 241;
inline constexpr uint8_t Code = 244;
inline constexpr uint8_t Data = 245;
inline constexpr uint8_t ReceiverGroup = 246;
inline constexpr uint8_t Cache = 247;
inline constexpr uint8_t GameProperties = 248;
inline constexpr uint8_t PlayerProperties = 249;
inline constexpr uint8_t Broadcast = 250;
inline constexpr uint8_t Properties = 251;
inline constexpr uint8_t ActorList = 252;
inline constexpr uint8_t TargetActorNumber = 253;
inline constexpr uint8_t PlayerNumber = 254;
inline constexpr uint8_t RoomName = 255;
}  // namespace ParameterCode

// The events the client handles itself; every other code is the application's.
namespace EventCode {
inline constexpr uint8_t LobbyStats = 224;
inline constexpr uint8_t AppStats = 226;
inline constexpr uint8_t RoomListUpdate = 229;
inline constexpr uint8_t RoomList = 230;
inline constexpr uint8_t CacheSliceChanged = 250;
inline constexpr uint8_t PropertiesChanged = 253;
inline constexpr uint8_t Leave = 254;
inline constexpr uint8_t Join = 255;
}  // namespace EventCode

// Well-known keys of room property tables.
namespace RoomProperty {
inline constexpr uint8_t ExpectedUsers = 247;
inline constexpr uint8_t PropsListedInLobby = 250;
inline constexpr uint8_t Removed = 251;
inline constexpr uint8_t PlayerCount = 252;
inline constexpr uint8_t IsOpen = 253;
inline constexpr uint8_t IsVisible = 254;
inline constexpr uint8_t MaxPlayers = 255;
}  // namespace RoomProperty

// Well-known keys of player property tables.
namespace PlayerProperty {
inline constexpr uint8_t UserID = 253;
inline constexpr uint8_t IsInactive = 254;
inline constexpr uint8_t PlayerName = 255;
}  // namespace PlayerProperty

// The join modes of a join request.
namespace JoinMode {
inline constexpr uint8_t CreateIfNotExists = 1;
inline constexpr uint8_t RejoinOnly = 3;
}  // namespace JoinMode

// Event caching values that address the cache slices instead of sending an event.
namespace EventCache {
inline constexpr uint8_t SliceIncreaseIndex = 10;
inline constexpr uint8_t SliceSetIndex = 11;
inline constexpr uint8_t SlicePurgeIndex = 12;
inline constexpr uint8_t SlicePurgeUpToIndex = 13;
}  // namespace EventCache

// No authentication type: the authentication request names none.
inline constexpr uint8_t kAuthenticationNone = 255;

// How the client chooses its region from the name server's list.
namespace RegionSelectionMode {
inline constexpr uint8_t FIRST = 0;
inline constexpr uint8_t SELECT = 1;
inline constexpr uint8_t BEST = 2;
}  // namespace RegionSelectionMode

// The client's states. 13 and 17 are not used.
namespace ClientState {
inline constexpr int Created = 0;
inline constexpr int Disconnected = 1;
inline constexpr int ConnectingToNameServer = 2;
inline constexpr int ConnectedToNameServer = 3;
inline constexpr int LeavingNameServer = 4;
inline constexpr int ConnectingToMaster = 5;
inline constexpr int ConnectedToMaster = 6;
inline constexpr int AwaitingAuthenticationStep = 7;
inline constexpr int OnMaster = 8;
inline constexpr int InLobby = 9;
inline constexpr int LeavingMaster = 10;
inline constexpr int ConnectingToGameServer = 11;
inline constexpr int ConnectedToGameServer = 12;
inline constexpr int JoiningOnGameServer = 14;
inline constexpr int InRoom = 15;
inline constexpr int LeavingRoom = 16;
inline constexpr int LeavingGameServer = 18;
inline constexpr int ReturningToMaster = 19;
inline constexpr int ReturnedToMaster = 20;
inline constexpr int OnMasterAfterRoom = 21;
inline constexpr int Disconnecting = 22;
}  // namespace ClientState

// What the last room operation was, to report its result after the journey to the game server.
namespace JoinType {
inline constexpr uint8_t CreateRoom = 255;
inline constexpr uint8_t JoinOrCreateRoom = 254;
inline constexpr uint8_t JoinRoom = 253;
inline constexpr uint8_t JoinRandomRoom = 252;
}  // namespace JoinType

// Who asked for the lobby: the client after authenticating on a master server, or the application.
namespace LobbyJoinOrigin {
inline constexpr uint8_t Automatic = 251;
inline constexpr uint8_t Application = 250;
}  // namespace LobbyJoinOrigin

}  // namespace Cloud::Matchmaking

namespace Cloud::Matchmaking {

// Errors the client finds itself on the way in, reported like the service's own.
namespace ClientError {
// The name server listed no region to authenticate for.
inline constexpr int NoRegions = -3;
// The room operation could not be sent again on the game server.
inline constexpr int RoomOperationNotRepeated = -4;
// The game server of the room never answered the connect; the client went back to the master server.
inline constexpr int GameServerUnanswered = -5;
}  // namespace ClientError

}  // namespace Cloud::Matchmaking
