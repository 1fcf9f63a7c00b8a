// Sequences of datagrams from the room service into the UDP peer's receiving side, connecting or
// connected, with and without checksums, plain or encrypted: command lengths and fragment fields
// are checked against the datagram, the incoming queues stay inside their window, no fragment
// group holds a channel, and the state stays one of the peer's states. Encrypted, a record is
// either a plain datagram sealed as the service would, or any IV and ciphertext under a valid MAC,
// so that bodies with broken padding reach the decryption.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DatagramRecords.h"
#include "QuietWireListener.h"
#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramEncryptor.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/WireConnect.h"
#include "cloud/wire/WireConnectListener.h"

using namespace Cloud::Wire;
using namespace Cloud::Wire::Internal;

namespace {

// Connected at the first service; takes every send and reports it finished at the next.
class NullConnection : public WireConnect {
public:
    using WireConnect::WireConnect;
    void serviceConnection() override
    {
        if (starting_) {
            starting_ = false;
            listener_.onConnect(0);
        }
        if (sent_) {
            sent_ = false;
            listener_.onSendFinished(0);
        }
    }
    bool startConnection(const Cloud::Common::JString&, const Cloud::Common::JString&) override { return starting_ = true; }
    void stopConnection() override {}
    int sendBuffer(const uint8_t*, int) override
    {
        sent_ = true;
        return ConnectAnswer::Done;
    }
    int64_t getBytesSent() const override { return 0; }
    int64_t getBytesReceived() const override { return 0; }
    bool isIPv6() const override { return false; }

private:
    bool starting_ = false;
    bool sent_ = false;
};

class Peer : public EnetPeer {
public:
    using EnetPeer::EnetPeer;

protected:
    WireConnect* createConnection(WireConnectListener& listener) override
    {
        return Cloud::Common::MemoryManagement::allocate<NullConnection>(listener);
    }
};

// Answers the peer's connect so that it is connected.
void verify(Peer& peer)
{
    EnetCommand command = EnetCommand::make(CommandType::VerifyConnect);
    command.payload.assign(EnetCommand::kConnectLength - EnetCommand::kBaseHeaderSize, 0);
    std::vector<uint8_t> datagram = datagramOf(command, peer.getChallenge());
    peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
}

const uint8_t kSecret[32] = {1, 2, 3};
const uint8_t kHmacSecret[32] = {4, 5, 6};

DatagramEncryptor makeEncryptor()
{
    return *DatagramEncryptor::create(kSecret, sizeof kSecret, kHmacSecret, sizeof kHmacSecret);
}

// The clear part for the peer, then `body` (taken as IV and ciphertext), then a valid MAC.
std::vector<uint8_t> underValidMac(const std::vector<uint8_t>& body, uint32_t challenge)
{
    std::vector<uint8_t> datagram(DatagramEncryptor::kClearSize);
    datagram[2] = Datagram::kEncrypted;
    BigEndian::write32(datagram.data() + 3, challenge);
    datagram.insert(datagram.end(), body.begin(), body.end());
    const auto mac = Cloud::Platform::Crypto::hmacSha256(kHmacSecret, sizeof kHmacSecret, datagram.data(), datagram.size());
    datagram.insert(datagram.end(), mac.begin(), mac.end());
    return datagram;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    Cloud::Platform::ManualTickClock clock(5000);
    QuietWireListener listener;
    PeerData peerData(&listener);
    peerData.crcEnabled = (data[0] & 2) != 0;
    const bool encrypted = (data[0] & 4) != 0;
    const bool rawBodies = (data[0] & 8) != 0;
    DatagramEncryptor service = makeEncryptor();
    if (encrypted) {
        peerData.datagramEncryptor.emplace(makeEncryptor());
    }
    const Cloud::Common::Logger logger;
    Peer peer(peerData, logger, clock);
    peer.connect(u"127.0.0.1", u"fuzz");
    peer.service();
    if ((data[0] & 1) != 0) {
        verify(peer);
    }
    // The control byte's bits above the first advance the clock.
    DatagramRecords records(data + 1, size - 1);
    uint8_t control = 0;
    std::vector<uint8_t> datagram;
    while (records.next(peer.getChallenge(), control, datagram)) {
        const size_t length = datagram.size();
        if (encrypted && rawBodies) {
            datagram = underValidMac(datagram, peer.getChallenge());
        } else if (encrypted && datagram.size() >= Datagram::kHeaderSize &&
                   DatagramEncryptor::sealedSize(datagram.size()) <= Datagram::kMaxSize) {
            datagram.resize(Datagram::kMaxSize);
            datagram.resize(service.seal(datagram.data(), length));
        }
        clock.advance(control >> 1);
        peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
        peer.service();
        const int limit = (peerData.channelCount + 1) * 2 * EnetChannel::kReceiveWindow;
        const int state = peer.getState();
        if (peer.countIncoming() > limit || (state != 0 && state != 1 && state != 3 && state != 4 && state != 6)) {
            std::abort();
        }
    }
    return 0;
}
