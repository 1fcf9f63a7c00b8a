#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/EndpointSocket.h"
#include "roomserver/ClientLink.h"
#include "roomserver/OutgoingDatagrams.h"
#include "roomserver/ServerSocket.h"
#include "roomserver/TcpClientLink.h"
#include "roomserver/UdpClientLink.h"

namespace RoomServer {

// One server of the service (name, master or game server): a UDP and a TCP port on 127.0.0.1 and
// the clients connected through them.
class ServerPort {
public:
    using ClosedHandler = std::function<void(ClientLink& link)>;
    // Sees, and may change, each datagram before it leaves the UDP port.
    using DatagramFilter = std::function<void(std::vector<uint8_t>& datagram)>;

    ServerPort(const Cloud::Platform::TickClock& clock, ClientLink::MessageHandler onMessage, ClosedHandler onClosed);

    bool valid() const { return udp_.valid() && tcp_.valid(); }
    // "127.0.0.1:port" of the given transport, as a client connects to it.
    std::string address(ClientLink::Transport transport) const;
    // Takes new datagrams and connections, services every link and lets go of the closed ones.
    void step() { step(0, 1); }
    // As step, but of the UDP links that have nothing to deliver or send only one part of
    // `parts`: over `parts` calls, one for each part, every link is serviced.
    void step(size_t part, size_t parts);
    // Takes new datagrams and services only the UDP links that have something to deliver or
    // send: between steps, so a relayed message goes on as soon as it arrives.
    void relay();
    // The UDP socket, for waiting until a datagram arrives.
    int datagramHandle() const { return udp_.handle(); }
    size_t linkCount() const { return udpLinks_.size() + tcpLinks_.size(); }
    void setDatagramFilter(DatagramFilter filter) { datagramFilter_ = std::move(filter); }
    // The encrypted datagrams of its UDP links, those let go of included.
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts encryptedCounts() const;

private:
    void receiveDatagrams();
    void acceptConnections();
    void serviceDatagramLinks(size_t part, size_t parts);
    void serviceStreamLinks();
    void servicePending();
    void sendDatagram(const sockaddr_in& receiver, const uint8_t* bytes, size_t length);

    const Cloud::Platform::TickClock& clock_;
    ClientLink::MessageHandler onMessage_;
    ClosedHandler onClosed_;
    DatagramFilter datagramFilter_;
    Cloud::Wire::Internal::EndpointSocket udp_;
    ServerSocket tcp_;
    // What the links send during a step or relay, sent at its end.
    OutgoingDatagrams outgoing_;
    // By the client's address and port.
    std::unordered_map<uint64_t, std::unique_ptr<UdpClientLink>> udpLinks_;
    std::vector<std::unique_ptr<TcpClientLink>> tcpLinks_;
    // The UDP links with something to deliver or send since they were last serviced.
    std::vector<UdpClientLink*> pending_;
    // The UDP links a sweep found closed, let go of after it.
    std::vector<uint64_t> closing_;
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts closedCounts_;
};

}  // namespace RoomServer
