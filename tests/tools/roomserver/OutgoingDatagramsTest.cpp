#include <gtest/gtest.h>

#include <arpa/inet.h>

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

// More datagrams than a batch holds, of sizes up to the protocol's, arrive whole and in order;
// one above the protocol's size is not sent.
TEST(OutgoingDatagrams, SendsEveryDatagramOfAPassInOrder)
{
    EndpointSocket from;
    EndpointSocket to;
    ASSERT_TRUE(from.valid() && to.valid());
    const size_t sizes[] = {1, 37, 300, Datagram::kMaxSize};
    std::vector<Bytes> sent;
    OutgoingDatagrams outgoing;
    for (size_t i = 0; i < 150; ++i) {
        sent.emplace_back(sizes[i % std::size(sizes)], static_cast<uint8_t>(i));
        outgoing.add(from.handle(), addressOf(to), sent.back().data(), sent.back().size());
        if (i == 75) {
            const Bytes tooLarge(Datagram::kMaxSize + 1, 0xEE);
            outgoing.add(from.handle(), addressOf(to), tooLarge.data(), tooLarge.size());
        }
    }
    outgoing.send(from.handle());

    std::vector<Bytes> received;
    size_t length = 0;
    while (const uint8_t* datagram = to.receive(length)) {
        received.emplace_back(datagram, datagram + length);
    }
    EXPECT_EQ(received, sent);
}

}  // namespace RoomServer::Testing
