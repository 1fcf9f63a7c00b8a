#pragma once

#include <cstddef>
#include <cstdint>

// Values a maintainer may need to change, in one place. Each is a constant of the build.

namespace Settings {

// TCP port of the native relay: a hosting client in mode 1 starts its relay here and connects to
// it, and mode 2 falls back to it when "Network.txt" names no usable port.
inline constexpr uint16_t kRelayPort = 37564;

// Address at which a hosting client reaches its own relay.
inline constexpr const char* kRelayHost = "127.0.0.1";

// File (in the working directory) naming the relay of mode 2: a host, a line break, a port.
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

// How long the relay waits for a connection to take one frame before it drops that connection, so
// that one stalled reader cannot hold up every other member.
inline constexpr int kRelaySendTimeoutMs = 2000;

// How long a client waits for a TCP connection to open before it gives up.
inline constexpr int kConnectTimeoutMs = 3000;

// Pause of a hosting client around opening its connection, giving the relay time to start.
inline constexpr int kConnectPauseMs = 5;

}  // namespace Settings
