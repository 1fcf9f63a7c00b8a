#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <utility>
#include <vector>

#include "cloud/wire/EndpointSocket.h"
#include "roomserver/OutgoingDatagrams.h"

namespace RoomServer::Testing {

namespace {

using Cloud::Wire::Internal::Datagram;
using Cloud::Wire::Internal::EndpointSocket;
using Bytes = std::vector<uint8_t>;

sockaddr_in addressOf(const EndpointSocket& socket)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(socket.port());
    return address;
}

}  // namespace

// More datagrams than a batch holds, of sizes up to the protocol's, arrive whole and in order,
// each from the address it was given (or the route's, given none) by a socket on every address;
// one above the protocol's size is not sent.
TEST(OutgoingDatagrams, SendsEveryDatagramOfAPassInOrderFromItsAddress)
{
    EndpointSocket from(0, INADDR_ANY);
    EndpointSocket to;
    ASSERT_TRUE(from.valid() && to.valid());
    const size_t sizes[] = {1, 37, 300, Datagram::kMaxSize};
    const uint32_t sources[] = {INADDR_ANY, INADDR_LOOPBACK + 1, INADDR_LOOPBACK + 2};
    using Sent = std::pair<Bytes, uint32_t>;
    std::vector<Sent> sent;
    OutgoingDatagrams outgoing;
    for (size_t i = 0; i < 150; ++i) {
        const uint32_t source = sources[i % std::size(sources)];
        sent.emplace_back(Bytes(sizes[i % std::size(sizes)], static_cast<uint8_t>(i)),
                          source == INADDR_ANY ? INADDR_LOOPBACK : source);
        outgoing.add(from.handle(), addressOf(to), source, sent.back().first.data(), sent.back().first.size());
        if (i == 75) {
            const Bytes tooLarge(Datagram::kMaxSize + 1, 0xEE);
            outgoing.add(from.handle(), addressOf(to), INADDR_ANY, tooLarge.data(), tooLarge.size());
        }
    }
    outgoing.send(from.handle());

    std::vector<Sent> received;
    size_t length = 0;
    while (const uint8_t* datagram = to.receive(length)) {
        received.emplace_back(Bytes(datagram, datagram + length), ntohl(to.sender().sin_addr.s_addr));
    }
    EXPECT_EQ(received, sent);
}

}  // namespace RoomServer::Testing
