#include "roomserver/ServerPort.h"

#include <arpa/inet.h>

namespace RoomServer {

namespace {

uint64_t keyOf(const sockaddr_in& address)
{
    return (static_cast<uint64_t>(ntohl(address.sin_addr.s_addr)) << 16) | ntohs(address.sin_port);
}

}  // namespace

ServerPort::ServerPort(const Cloud::Platform::TickClock& clock, ClientLink::MessageHandler onMessage, ClosedHandler onClosed)
    : clock_(clock), onMessage_(std::move(onMessage)), onClosed_(std::move(onClosed))
{
}

std::string ServerPort::address(ClientLink::Transport transport) const
{
    return "127.0.0.1:" + std::to_string(transport == ClientLink::Transport::Udp ? udp_.port() : tcp_.port());
}

void ServerPort::step(size_t part, size_t parts)
{
    // What arrived is relayed before the sweep, so that it does not wait behind a thousand links.
    relay();
    acceptConnections();
    serviceDatagramLinks(part, parts);
    serviceStreamLinks();
    // What the links' messages and closings queued for links serviced before them.
    servicePending();
    outgoing_.send(udp_.handle());
}

void ServerPort::relay()
{
    receiveDatagrams();
    servicePending();
    outgoing_.send(udp_.handle());
}

void ServerPort::servicePending()
{
    // Servicing one link may queue messages for others, which join the list.
    for (size_t i = 0; i < pending_.size(); ++i) {
        pending_[i]->service();
    }
    pending_.clear();
}

void ServerPort::receiveDatagrams()
{
    size_t length = 0;
    while (uint8_t* datagram = udp_.receive(length)) {
        const sockaddr_in sender = udp_.sender();
        auto& link = udpLinks_[keyOf(sender)];
        if (!link) {
            link = std::make_unique<UdpClientLink>(
                clock_, [this, sender](const uint8_t* bytes, size_t size) { sendDatagram(sender, bytes, size); },
                [this](UdpClientLink& pending) { pending_.push_back(&pending); });
            link->setMessageHandler(onMessage_);
        }
        link->receive(datagram, length);
        // Only a connect opens a link; anything else from an unknown address is dropped.
        if (!link->connected()) {
            // A link that closed in this batch may already wait to be serviced.
            std::erase(pending_, link.get());
            udpLinks_.erase(keyOf(sender));
        }
    }
}

void ServerPort::sendDatagram(const sockaddr_in& receiver, const uint8_t* bytes, size_t length)
{
    if (!datagramFilter_) {
        outgoing_.add(udp_.handle(), receiver, bytes, length);
        return;
    }
    std::vector<uint8_t> datagram(bytes, bytes + length);
    datagramFilter_(datagram);
    outgoing_.add(udp_.handle(), receiver, datagram.data(), datagram.size());
}

void ServerPort::acceptConnections()
{
    for (int socket = tcp_.accept(); socket >= 0; socket = tcp_.accept()) {
        tcpLinks_.push_back(std::make_unique<TcpClientLink>(clock_, socket));
        tcpLinks_.back()->setMessageHandler(onMessage_);
    }
}

void ServerPort::serviceDatagramLinks(size_t part, size_t parts)
{
    // A part is a run of the map's buckets; a link moves between parts only when the map grows.
    const size_t buckets = udpLinks_.bucket_count();
    for (size_t bucket = buckets * part / parts; bucket < buckets * (part + 1) / parts; ++bucket) {
        for (auto it = udpLinks_.begin(bucket); it != udpLinks_.end(bucket); ++it) {
            it->second->service();
            if (it->second->closed()) {
                closing_.push_back(it->first);
            }
        }
    }
    for (const uint64_t key : closing_) {
        const auto it = udpLinks_.find(key);
        closedCounts_ += it->second->encryptedCounts();
        onClosed_(*it->second);
        std::erase(pending_, it->second.get());
        udpLinks_.erase(it);
    }
    closing_.clear();
}

Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts ServerPort::encryptedCounts() const
{
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts counts = closedCounts_;
    for (const auto& entry : udpLinks_) {
        counts += entry.second->encryptedCounts();
    }
    return counts;
}

void ServerPort::serviceStreamLinks()
{
    for (auto it = tcpLinks_.begin(); it != tcpLinks_.end();) {
        (*it)->service();
        if ((*it)->closed()) {
            onClosed_(**it);
            it = tcpLinks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace RoomServer
