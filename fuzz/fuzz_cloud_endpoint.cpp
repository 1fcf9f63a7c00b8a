// Datagrams from a client into the service's end of a reliable-UDP connection, after a connect
// that opens it, with or without datagram keys. With keys a record is sealed as the client would
// seal it unless it says to stay plain or to have a byte changed after sealing; only sealed,
// unchanged datagrams may deliver anything, and what the endpoint sends stays within a datagram.
// Or the connection opens only once a stateless handshake admits a datagram: a record may then be
// replaced by an acknowledgement of the handshake's last answer, which must admit it while the
// answer is fresh.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "DatagramRecords.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramEncryptor.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/EnetEndpoint.h"
#include "cloud/wire/EnetHandshake.h"

using namespace Cloud::Wire::Internal;

namespace {

constexpr uint32_t kChallenge = 0x0C0FFEE;
const uint8_t kSecret[32] = {7, 8, 9};
const uint8_t kHmacSecret[32] = {10, 11, 12};

constexpr uint64_t kAddress = 0x7F000001'C350;

DatagramEncryptor makeEncryptor()
{
    return *DatagramEncryptor::create(kSecret, sizeof kSecret, kHmacSecret, sizeof kHmacSecret);
}

// The acknowledgement of `answer` under the answer's peer id and challenge, as the client that got
// it sends it.
std::vector<uint8_t> acknowledging(const std::vector<uint8_t>& answer)
{
    DatagramHeader header;
    header.peerID = BigEndian::read16(answer.data());
    header.challenge = BigEndian::read32(answer.data() + 8);
    header.commandCount = 1;
    EnetCommand verify = EnetCommand::verifyConnect(header.peerID);
    verify.sentTime = static_cast<int32_t>(BigEndian::read32(answer.data() + 4));
    const EnetCommand acknowledgement = EnetCommand::acknowledgement(verify);
    std::vector<uint8_t> datagram(Datagram::kHeaderSize + acknowledgement.serializedSize());
    acknowledgement.serialize(datagram.data() + Datagram::kHeaderSize);
    Datagram::finish(datagram.data(), datagram.size(), header);
    return datagram;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    Cloud::Platform::ManualTickClock clock(5000);
    EnetEndpoint endpoint(clock, [](const uint8_t*, size_t length) {
        if (length > Datagram::kMaxSize) {
            std::abort();
        }
    });
    size_t delivered = 0;
    endpoint.setMessageHandler([&delivered](uint8_t, const uint8_t*, size_t) { ++delivered; });
    // Bit 1 of the first byte opens the connection through the handshake, without keys.
    const bool handshaking = (data[0] & 2) != 0;
    EnetHandshake handshake(clock);
    std::vector<uint8_t> answer;
    uint32_t answeredAt = 0;
    const auto keepAnswer = [&](const uint8_t* bytes, size_t length) {
        if (length > Datagram::kMaxSize || length < Datagram::kHeaderSize) {
            std::abort();
        }
        answer.assign(bytes, bytes + length);
        answeredAt = clock.now();
    };
    bool open = !handshaking;
    if (open) {
        EnetCommand connectCommand = EnetCommand::connect(20);
        connectCommand.reliableSequenceNumber = 1;
        std::vector<uint8_t> connect = datagramOf(connectCommand, kChallenge);
        endpoint.receive(connect.data(), connect.size());
    }
    const bool keyed = (data[0] & 1) != 0 && !handshaking;
    DatagramEncryptor client = makeEncryptor();
    if (keyed) {
        endpoint.setDatagramEncryptor(makeEncryptor());
    }
    // Control bit 1 leaves a datagram plain, bit 2 changes a byte after sealing; the bits above
    // advance the clock.
    DatagramRecords records(data + 1, size - 1);
    uint8_t control = 0;
    std::vector<uint8_t> datagram;
    while (records.next(kChallenge, control, datagram)) {
        if (!open) {
            // In the handshake, control bit 1 acknowledges the last answer.
            clock.advance(control >> 3);
            const bool echoing = (control & 2) != 0 && !answer.empty();
            if (echoing) {
                datagram = acknowledging(answer);
            }
            open = handshake.admits(kAddress, datagram.data(), datagram.size(), keepAnswer);
            if (echoing && !open && clock.now() - answeredAt < EnetHandshake::kAnswerPeriod) {
                std::abort();
            }
            if (open && !endpoint.receive(datagram.data(), datagram.size())) {
                std::abort();
            }
            continue;
        }
        const size_t length = datagram.size();
        bool sealed = false;
        if (keyed && (control & 2) == 0 && datagram.size() >= Datagram::kHeaderSize &&
            DatagramEncryptor::sealedSize(datagram.size()) <= Datagram::kMaxSize) {
            datagram.resize(Datagram::kMaxSize);
            datagram.resize(client.seal(datagram.data(), length));
            sealed = (control & 4) == 0;
            if (!sealed) {
                datagram[control % datagram.size()] ^= 0x20;
            }
        }
        clock.advance(control >> 3);
        const size_t before = delivered;
        endpoint.receive(datagram.data(), datagram.size());
        endpoint.service();
        if (keyed && !sealed && delivered != before) {
            std::abort();
        }
    }
    return 0;
}
