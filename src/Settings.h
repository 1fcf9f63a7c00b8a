#pragma once

#include <cstddef>
#include <cstdint>

// Values a maintainer may need to change, in one place. Each is a constant of the build.

namespace Settings {

// --- Packages

// Password of the entries of "Data.pack" (AES-256). It keeps casual readers out of the package;
// it is no protection against anyone who has the program.
inline constexpr const char16_t* kPackagePassword = u"QgPack7";

// --- Native transport

// TCP port of the native relay: a hosting client in the local relay mode starts its relay here and
// connects to it, and the configured relay mode falls back to it when "Network.txt" names no usable
// port.
inline constexpr uint16_t kRelayPort = 37564;

// Address at which a hosting client reaches its own relay.
inline constexpr const char* kRelayHost = "127.0.0.1";

// File (in the working directory) naming the relay of the configured relay mode: a host, a line
// break, a port.
inline constexpr const char* kNetworkFile = "Network.txt";

// Longest host name accepted from "Network.txt".
inline constexpr size_t kMaxHostLength = 255;

// Largest frame payload a relay or a client accepts; a longer announced frame closes the
// connection, because a peer that sends one is broken or hostile. Game messages stay far below.
inline constexpr uint32_t kMaxFrameBytes = 4u << 20;

// Most connections one relay keeps; further connections are closed as soon as they are accepted.
inline constexpr size_t kMaxRelayConnections = 16;

// Backlog of the relay's listening socket.
inline constexpr int kRelayListenBacklog = 30;

// A started relay removes itself after this many relay passes without any connection (each pass
// takes at least a millisecond, so about five seconds).
inline constexpr int kRelayIdlePassLimit = 5000;

// Most bytes the relay keeps waiting for one connection; a connection that falls further behind is
// dropped, so that one stalled reader can neither hold up the others nor fill the relay's memory.
inline constexpr size_t kRelayMaxPendingBytes = 2 * kMaxFrameBytes;

// What one connection may send through the relay: messages and bytes a second, and the most it may
// send at once. A game sends one message a frame (60 a second) and well under a hundred kilobytes
// a second; a connection beyond these limits is flooding and is dropped.
inline constexpr double kRelayMessagesPerSecond = 600;
inline constexpr double kRelayMessageBurst = 600;
inline constexpr double kRelayBytesPerSecond = 4.0 * (1 << 20);
inline constexpr double kRelayByteBurst = 2.0 * kMaxFrameBytes;

// A relay gives up a connection that completes no frame for this long: one that says nothing, or
// that trickles out a frame to hold its place. Clients send an empty frame when they have sent
// nothing else for the keep-alive time.
inline constexpr int kRelaySilenceMs = 20000;
inline constexpr int kKeepAliveMs = 5000;

// A relay gives up a connection that has passed on no message this long after it came, whatever
// empty frames it sends: a member says who it is and what it plays as soon as it enters, so one
// that only keeps its connection alive holds a place without playing. As long as a host waits for
// members' setups: a member that has spoken but given no playable setup is the host's to let go.
inline constexpr int kRelayFirstMessageMs = 10000;

// Most bytes of received messages a client keeps until its session takes them; its receiving
// waits beyond them, so that a flood holds the sender's relay queue instead of this memory.
inline constexpr size_t kMaxReceiveQueueBytes = 2 * kMaxFrameBytes;

// How long a client waits for a TCP connection to open before it gives up.
inline constexpr int kConnectTimeoutMs = 3000;

// Pause of a hosting client around opening its connection, giving the relay time to start.
inline constexpr int kConnectPauseMs = 5;

// --- Game sessions: what the host takes from its peers

// Largest hit a peer may report for one of its own shots; a heroine's strongest attack at its
// highest levels stays well below. Larger reports are cut to it.
inline constexpr int32_t kMaxReportedHit = 9999;

// Longest knock-back a peer may report with a hit, in model units (two tiles).
inline constexpr float kMaxReportedKnockBack = 64.0f;

// Messages a second the host's server takes from one member, and the most at once; beyond them a
// member's messages are dropped. A game sends one message a frame.
inline constexpr double kMemberMessagesPerSecond = 240;
inline constexpr double kMemberMessageBurst = 240;

// Game commands of one member that may wait for the server's next tick; beyond them they are
// dropped. A game sends a few each frame.
inline constexpr size_t kMaxWaitingGameCommands = 1024;

// How long the host's server waits for the stage file of a game it has announced before it gives
// the game up and returns the room to its lobby.
inline constexpr int kGameBuildTimeoutMs = 10000;

// How long a requested start waits for every member's setup before the host's server gives the
// start up and tells the players who has not chosen. Where the transport lets the host end a
// member's connection, it is also how long a newcomer has to give a setup the game can be played
// with before the host lets it go.
inline constexpr int kSetupWaitMs = 10000;

// --- Room service

// Name server the matchmaking client connects to when the caller names none (a port is added
// when it has none: 5058 over UDP, 4533 over TCP).
inline constexpr const char16_t* kRoomServiceNameServer = u"127.0.0.1";

// The port of the online transport's name server when its address names none, the built-in one
// included: the port the room service is started on for a LAN, over UDP and TCP alike.
inline constexpr int32_t kRoomServiceNameServerPort = 5055;

// The game's id at the room service (a GUID): rooms and players of other applications stay apart.
inline constexpr const char16_t* kRoomServiceApplicationId = u"5f0e1c2a-7b3d-4e69-a1c4-0d9b8e7f6a52";

// The game's version at the room service: only clients of the same version meet.
inline constexpr const char16_t* kRoomServiceAppVersion = u"0.9";

// Which region of the name server's list the online transport takes (from 0); a shorter list
// gives its last region.
inline constexpr int32_t kRoomServiceRegionIndex = 5;

// Optional file in the game's folder that points the online transport at another room service,
// such as a `roomserver` for tests and play on one machine or a LAN: lines "name_server = host:port",
// "region_index = N", "application_id = ID" or "transport = udp|tcp"; empty lines and lines
// starting with '#' are skipped.
inline constexpr const char* kRoomServiceFile = "RoomService.txt";

// Largest message the online transport sends or delivers. A message travels as one room event,
// and the event's envelope must fit with it in the wire's 1 MiB message limit.
inline constexpr int32_t kMaxOnlineMessageBytes = (1 << 20) - 1024;

}  // namespace Settings
