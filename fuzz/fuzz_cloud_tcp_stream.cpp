// The TCP peer's byte stream from the room service, cut into chunks of any size as a socket may
// deliver them: frames and ping answers are cut out of it whatever the chunking, a frame length
// below the header or beyond the cap ends the connection, and the peer's state stays one of its
// states.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/TConnect.h"
#include "cloud/wire/TPeer.h"
#include "QuietWireListener.h"

using namespace Cloud::Wire;
using namespace Cloud::Wire::Internal;

namespace {

// A TCP connection whose socket is one end of a socket pair instead of a connection to a server.
class PairedConnection : public TConnect {
public:
    PairedConnection(WireConnectListener& listener, int socket) : TConnect(listener), pairedSocket_(socket) {}
    bool startConnection(const Cloud::Common::JString&, const Cloud::Common::JString&) override
    {
        socket_ = pairedSocket_;
        setState(Connecting);
        return true;
    }

private:
    int pairedSocket_;
};

class Peer : public TPeer {
public:
    Peer(PeerData& peerData, const Cloud::Common::Logger& logger, const Cloud::Platform::TickClock& clock, int socket)
        : TPeer(peerData, logger, clock), socket_(socket)
    {
    }

protected:
    WireConnect* createConnection(WireConnectListener& listener) override
    {
        return Cloud::Common::MemoryManagement::allocate<PairedConnection>(listener, socket_);
    }

private:
    int socket_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sockets) != 0) {
        return 0;
    }
    Cloud::Platform::ManualTickClock clock(5000);
    QuietWireListener listener;
    PeerData peerData(&listener);
    const Cloud::Common::Logger logger;
    {
        // The peer's connection owns and closes its end.
        Peer peer(peerData, logger, clock, sockets[0]);
        peer.connect(u"127.0.0.1", u"fuzz");
        // The paired socket is connected at once: the first service finds it so, sends the init
        // request and leaves the peer connecting, waiting for the stream's answer.
        peer.service();
        if (peer.getState() != PeerState::Connecting) {
            std::abort();
        }
        // Records: a chunk length byte, then the chunk, written to the stream and serviced.
        size_t at = 0;
        while (at < size && peer.getState() != PeerState::Disconnected) {
            const size_t length = std::min<size_t>(data[at], size - at - 1);
            ::send(sockets[1], data + at + 1, length, MSG_NOSIGNAL);
            at += 1 + length;
            clock.advance(7);
            peer.service();
            uint8_t sink[4096];
            while (::recv(sockets[1], sink, sizeof sink, 0) > 0) {
            }
            const int state = peer.getState();
            if (state != 0 && state != 1 && state != 3 && state != 4 && state != 6) {
                std::abort();
            }
        }
    }
    ::close(sockets[1]);
    return 0;
}
