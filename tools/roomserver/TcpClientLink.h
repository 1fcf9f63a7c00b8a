#pragma once

#include <vector>

#include "cloud/platform/TickClock.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

// A client over TCP: the stream is cut into the client's units, a 5-byte ping (answered at once
// with the service's time and the client's tick) or a frame of a 7-byte header and a message.
// The first message is the init request, answered by the link itself.
class TcpClientLink : public ClientLink {
public:
    // Takes the connected, non-blocking socket (-1 for a link fed only through consume).
    TcpClientLink(const Cloud::Platform::TickClock& clock, int socket);
    TcpClientLink(const TcpClientLink&) = delete;
    TcpClientLink& operator=(const TcpClientLink&) = delete;
    ~TcpClientLink() override;

    // Takes bytes of the client's stream; a unit may come in any number of pieces.
    void consume(const uint8_t* bytes, size_t length);
    // The bytes waiting to be written.
    const std::vector<uint8_t>& pending() const { return outgoing_; }

    Transport transport() const override { return Transport::Tcp; }
    void send(const uint8_t* bytes, size_t length) override;
    void service() override;
    bool closed() const override;

    static constexpr uint8_t kPingMark = 0xF0;
    static constexpr size_t kPingSize = 5;

private:
    void receive();
    void flush();
    // Takes the unit at the front of the incoming bytes; false when it is not whole yet.
    bool takeUnit();
    void answerPing(const uint8_t* ping);

    const Cloud::Platform::TickClock& clock_;
    int socket_;
    uint32_t timeBase_;
    uint32_t lastReceived_;
    std::vector<uint8_t> incoming_;
    std::vector<uint8_t> outgoing_;
    bool initAnswered_ = false;
    bool broken_ = false;
};

}  // namespace RoomServer
