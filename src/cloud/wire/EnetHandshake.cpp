#include "cloud/wire/EnetHandshake.h"

#include <sys/random.h>

#include <algorithm>
#include <random>

#include "cloud/platform/Crypto.h"
#include "cloud/platform/SipHash.h"
#include "cloud/wire/BigEndian.h"

namespace Cloud::Wire::Internal {

namespace {

// The peer ids an answer hands out: the channel counts a connection may have.
bool handedOut(uint16_t peerID)
{
    return peerID >= 1 && peerID <= EnetCommand::kMaxChannels;
}

const EnetCommand* find(const std::vector<EnetCommand>& commands, bool (*matches)(const EnetCommand&))
{
    const auto found = std::find_if(commands.begin(), commands.end(), matches);
    return found != commands.end() ? &*found : nullptr;
}

bool isConnect(const EnetCommand& command)
{
    return command.commandType == CommandType::Connect;
}

// Where the connect's bytes end in the datagram, its commands starting at `offset`: those before
// it take as many bytes as they were read from. A connect is read from its header alone.
size_t endOfConnect(const std::vector<EnetCommand>& commands, const EnetCommand& connect, size_t offset)
{
    for (const EnetCommand* command = commands.data(); command != &connect; ++command) {
        offset += command->serializedSize();
    }
    return offset + EnetCommand::kConnectLength;
}

// The answer is the first reliable command of the system channel.
bool acknowledgesVerify(const EnetCommand& command)
{
    return command.commandType == CommandType::Ack && command.commandChannelID == EnetCommand::kSystemChannel &&
           command.ackReceivedReliableSequenceNumber == 1;
}

// A client sends its first message as soon as it has its answer, and sends it again until the
// message is acknowledged: while it does, it still waits for the connection to open.
bool isFirstMessage(const EnetCommand& command)
{
    return (command.commandType == CommandType::SendReliable || command.commandType == CommandType::SendFragment) &&
           command.isReliable() && command.commandChannelID == 0 && command.reliableSequenceNumber == 1;
}

}  // namespace

EnetHandshake::EnetHandshake(const Platform::TickClock& clock) : clock_(clock), answered_(kAnsweredSlots)
{
    // Straight from the system: the cryptography library's generator would be set up, and take its
    // memory, for this alone.
    size_t filled = 0;
    while (filled < key_.size()) {
        const ssize_t got = ::getrandom(key_.data() + filled, key_.size() - filled, 0);
        if (got <= 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    if (filled < key_.size()) {
        std::random_device device;
        std::generate(key_.begin(), key_.end(), [&device] { return static_cast<uint8_t>(device()); });
    }
}

EnetHandshake::EnetHandshake(const Platform::TickClock& clock, const Platform::SipHash::Key& key)
    : clock_(clock), key_(key), answered_(kAnsweredSlots)
{}

EnetHandshake::~EnetHandshake()
{
    Platform::Crypto::cleanse(key_.data(), key_.size());
}

bool EnetHandshake::acknowledgesAnswer(const DatagramHeader& header, const std::vector<EnetCommand>& commands)
{
    return handedOut(header.peerID) && find(commands, acknowledgesVerify) != nullptr;
}

bool EnetHandshake::admits(uint64_t address, const uint8_t* datagram, size_t length, const Sender& reply)
{
    // Read from a copy: reading a checksummed header zeroes its checksum, which the connection
    // opened with the datagram checks again. Nobody without a connection has datagram keys.
    if (length > Datagram::kMaxSize || (length > 2 && datagram[2] == Datagram::kEncrypted)) {
        return false;
    }
    std::copy(datagram, datagram + length, datagram_.begin());
    DatagramHeader header;
    if (Datagram::readHeader(datagram_.data(), length, header) != Datagram::ReadError::None) {
        return false;
    }
    const size_t offset = Datagram::commandsOffset(header.flags);
    Datagram::readCommands(datagram_.data() + offset, length - offset, header.commandCount, header.sentTime, commands_);
    if (const EnetCommand* connect = find(commands_, isConnect)) {
        if (endOfConnect(commands_, *connect, offset) <= length) {
            answer(address, header, connect->requestedChannels(), connect, length, reply);
        }
        return false;
    }
    if (!handedOut(header.peerID)) {
        return false;
    }
    const uint32_t now = clock_.now();
    if (const EnetCommand* acknowledgement = find(commands_, acknowledgesVerify)) {
        const auto echoed = static_cast<uint32_t>(acknowledgement->ackReceivedSentTime);
        if (echoed == proof(address, header.challenge, header.peerID, now / kAnswerPeriod) ||
            echoed == proof(address, header.challenge, header.peerID, (now - kAnswerPeriod) / kAnswerPeriod)) {
            return true;
        }
    }
    // Its acknowledgement of the answer was lost or came too late: a new answer asks for another.
    if (find(commands_, isFirstMessage) != nullptr) {
        answer(address, header, header.peerID, nullptr, length, reply);
    }
    return false;
}

bool EnetHandshake::answeredLately(uint64_t address)
{
    uint8_t bytes[8];
    BigEndian::write32(bytes, static_cast<uint32_t>(address >> 32));
    BigEndian::write32(bytes + 4, static_cast<uint32_t>(address));
    Answered& slot = answered_[Platform::SipHash::hash(key_, bytes, sizeof bytes) % answered_.size()];
    const uint32_t now = clock_.now();
    if (slot.used && slot.address == address && now - slot.at < kAnswerInterval) {
        return true;
    }
    slot = Answered{address, now, true};
    return false;
}

uint32_t EnetHandshake::proof(uint64_t address, uint32_t challenge, uint16_t peerID, uint32_t period) const
{
    uint8_t fields[18];
    BigEndian::write32(fields, static_cast<uint32_t>(address >> 32));
    BigEndian::write32(fields + 4, static_cast<uint32_t>(address));
    BigEndian::write32(fields + 8, challenge);
    BigEndian::write16(fields + 12, peerID);
    BigEndian::write32(fields + 14, period);
    return static_cast<uint32_t>(Platform::SipHash::hash(key_, fields, sizeof fields));
}

void EnetHandshake::answer(uint64_t address, const DatagramHeader& header, uint16_t peerID, const EnetCommand* connect,
                           size_t length, const Sender& reply)
{
    const bool acknowledging = connect != nullptr && connect->isReliable() && length >= Datagram::kConnectSize;
    const size_t size =
        Datagram::kHeaderSize + (acknowledging ? EnetCommand::kAckLength : 0) + EnetCommand::kConnectLength;
    if (size > length || answeredLately(address)) {
        return;
    }
    size_t position = Datagram::kHeaderSize;
    DatagramHeader answer;
    const auto append = [&](const EnetCommand& command) {
        command.serialize(datagram_.data() + position);
        position += command.serializedSize();
        ++answer.commandCount;
    };
    if (acknowledging) {
        append(EnetCommand::acknowledgement(*connect));
    }
    append(EnetCommand::verifyConnect(peerID));
    answer.peerID = peerID;
    answer.sentTime = static_cast<int32_t>(proof(address, header.challenge, peerID, clock_.now() / kAnswerPeriod));
    answer.challenge = header.challenge;
    Datagram::finish(datagram_.data(), position, answer);
    reply(datagram_.data(), position);
}

}  // namespace Cloud::Wire::Internal
