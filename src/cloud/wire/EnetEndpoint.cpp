/*
 * Runs the answering end of a reliable-UDP connection. receive checks a datagram, files its
 * messages in the channels and collects acknowledgements; service then delivers what is in order,
 * requeues what is overdue and flushes everything into datagrams. A reliable command moves from
 * outgoing_ to sent_ when flushed, and stays there until an acknowledgement erases it or a resend
 * moves it back. The channels exist only once accept has built them, with the system channel last.
 */
#include "cloud/wire/EnetEndpoint.h"

#include <algorithm>

#include "cloud/wire/EnetHandshake.h"
#include "cloud/wire/Messages.h"

namespace Cloud::Wire::Internal {

namespace {

constexpr int kMaxBackOffDoublings = 3;

}  // namespace

EnetEndpoint::EnetEndpoint(const Platform::TickClock& clock, Sender sender)
    : clock_(clock), sender_(std::move(sender)), timeBase_(clock.now())
{
}

EnetChannel* EnetEndpoint::channelFor(uint8_t channelID)
{
    if (channels_.empty()) {
        return nullptr;
    }
    if (channelID == EnetCommand::kSystemChannel) {
        return &channels_.back();
    }
    return channelID < channels_.size() ? &channels_[channelID] : nullptr;
}

bool EnetEndpoint::receive(uint8_t* datagram, size_t length)
{
    // The decrypted copy below goes into a buffer of exactly this size.
    if (length > Datagram::kMaxSize) {
        return false;
    }
    std::array<uint8_t, Datagram::kMaxSize> plain;
    if (encryptor_) {
        // `length` goes in by value as the sealed size and comes back through the last parameter
        // as the plain size.
        if (!open(datagram, length, plain.data(), length)) {
            return false;
        }
        datagram = plain.data();
    } else if (length > 2 && datagram[2] == Datagram::kEncrypted) {
        return false;
    }
    DatagramHeader header;
    if (Datagram::readHeader(datagram, length, header) != Datagram::ReadError::None) {
        return false;
    }
    const size_t offset = Datagram::commandsOffset(header.flags);
    std::vector<EnetCommand>& commands = received_;
    Datagram::readCommands(datagram + offset, length - offset, header.commandCount, header.sentTime, commands);
    // The first connect fixes the challenge; afterwards a datagram must carry it.
    if (!connected_ && !openConnection(header, commands)) {
        return false;
    }
    if (header.challenge != challenge_) {
        return false;
    }
    for (EnetCommand& command : commands) {
        // Made before execute, which may move the command into a channel's queue or change its
        // type.
        EnetCommand acknowledgement = EnetCommand::acknowledgement(command);
        if (execute(command) && command.isReliable()) {
            acknowledgements_.push_back(std::move(acknowledgement));
        }
    }
    return true;
}

bool EnetEndpoint::open(const uint8_t* datagram, size_t length, uint8_t* plain, size_t& plainLength)
{
    if (length > 2 && datagram[2] == Datagram::kEncrypted &&
        encryptor_->open(datagram, length, plain, plainLength) == DatagramEncryptor::OpenError::None) {
        ++encryptedCounts_.received;
        return true;
    }
    ++encryptedCounts_.dropped;
    return false;
}

bool EnetEndpoint::openConnection(const DatagramHeader& header, const std::vector<EnetCommand>& commands)
{
    const auto connect = std::find_if(commands.begin(), commands.end(), [](const EnetCommand& command) {
        return command.commandType == CommandType::Connect;
    });
    if (connect != commands.end()) {
        outgoing_.push_back(accept(header.challenge, connect->requestedChannels(), kPeerID));
        return true;
    }
    // Without a connect, only a datagram that acknowledges an answer already given opens the
    // connection. The peer ID it carries then also serves as the channel count.
    if (!EnetHandshake::acknowledgesAnswer(header, commands)) {
        return false;
    }
    // The answer went out before this connection existed; the acknowledgement in this datagram
    // finds it as if it had been sent from here.
    sent_.push_back(accept(header.challenge, static_cast<uint8_t>(header.peerID), header.peerID));
    return true;
}

EnetCommand EnetEndpoint::accept(uint32_t challenge, uint8_t channelCount, uint16_t peerID)
{
    connected_ = true;
    challenge_ = challenge;
    peerID_ = peerID;
    channels_.clear();
    // Runs one past the count for the system channel: a count of 2 builds channels 0, 1 and 2, the
    // last being the system's. The counter is wider than the count, so it cannot wrap at 255 and
    // loop forever.
    for (uint32_t i = 0; i <= channelCount; ++i) {
        channels_.emplace_back(static_cast<uint8_t>(i));
    }
    EnetCommand verify = EnetCommand::verifyConnect(peerID);
    // The answer already uses number 1, so the system channel's next reliable command must get 2.
    channels_.back().outgoingReliableSequenceNumber = verify.reliableSequenceNumber;
    return verify;
}

bool EnetEndpoint::execute(EnetCommand& command)
{
    switch (command.commandType) {
    case CommandType::Ack: {
        const auto acknowledged = std::find_if(sent_.begin(), sent_.end(), [&command](const EnetCommand& sent) {
            return sent.reliableSequenceNumber == command.ackReceivedReliableSequenceNumber &&
                   sent.commandChannelID == command.commandChannelID;
        });
        // A repeated acknowledgement finds nothing and is ignored.
        if (acknowledged != sent_.end()) {
            sent_.erase(acknowledged);
        }
        return true;
    }
    case CommandType::Disconnect:
        clientDisconnected_ = true;
        return true;
    case CommandType::SendReliable:
    case CommandType::SendUnreliable:
    case CommandType::SendFragment: {
        EnetChannel* channel = channelFor(command.commandChannelID);
        // Counts as handled, so a reliable command for a channel that does not exist is
        // acknowledged and the client stops resending it.
        if (channel == nullptr) {
            return true;
        }
        if (command.commandType == CommandType::SendFragment && !command.fragmentFieldsValid()) {
            // A malformed fragment becomes an empty reliable message. It still fills its sequence
            // number, so later commands of the channel are not held up, and deliver skips it.
            command.commandType = CommandType::SendReliable;
            command.payload.clear();
        }
        filed_ = true;
        if (!command.isReliable()) {
            channel->fileUnreliable(std::move(command));
            return true;
        }
        // Old and duplicate commands are acknowledged again, as the first acknowledgement may have
        // been lost. One beyond the window is not, so the client sends it again later.
        return channel->fileReliable(std::move(command)) != EnetChannel::Filed::OutOfWindow;
    }
    default:
        return true;
    }
}

void EnetEndpoint::sendReliable(uint8_t channelID, const uint8_t* bytes, size_t length)
{
    EnetChannel* channel = channelFor(channelID);
    if (channel == nullptr) {
        return;
    }
    const size_t fragmentSize = encryptor_ ? DatagramEncryptor::kFragmentSize : kFragmentSize;
    if (length <= fragmentSize) {
        EnetCommand command = EnetCommand::make(CommandType::SendReliable, bytes, length);
        command.commandChannelID = channelID;
        command.reliableSequenceNumber = ++channel->outgoingReliableSequenceNumber;
        outgoing_.push_back(std::move(command));
        return;
    }
    // The start number is worked out before the loop raises the counter: with the counter at 7,
    // the group starts at 8 and its pieces get 8, 9, 10 and so on.
    for (EnetCommand& fragment :
         EnetCommand::fragments(bytes, length, channelID, channel->outgoingReliableSequenceNumber + 1, fragmentSize)) {
        fragment.reliableSequenceNumber = ++channel->outgoingReliableSequenceNumber;
        outgoing_.push_back(std::move(fragment));
    }
}

void EnetEndpoint::sendDisconnect(uint8_t reason)
{
    EnetCommand command = EnetCommand::make(CommandType::Disconnect);
    command.commandFlags = EnetCommand::kUnsequencedFlag;
    command.reservedByte = reason;
    outgoing_.push_back(std::move(command));
    // flush stamps its datagrams with serviceTime_, which is otherwise refreshed only by service.
    serviceTime_ = serverTime();
    flush();
    // From here on service returns at once, so the disconnect must already have been flushed.
    connected_ = false;
}

void EnetEndpoint::service()
{
    if (!connected_) {
        return;
    }
    // Comes first so that the answers queued during delivery go out with the flush below.
    deliver();
    // Most connections of a busy server have nothing waiting when they are serviced: they need
    // not read the clock.
    if (sent_.empty() && outgoing_.empty() && acknowledgements_.empty()) {
        return;
    }
    serviceTime_ = serverTime();
    // Must come before flush, which sends the commands moved back to outgoing_ in the same pass.
    resend();
    flush();
}

bool EnetEndpoint::messageUnderWay() const
{
    return initAnswered_ && std::any_of(channels_.begin(), channels_.end(), [](const EnetChannel& channel) {
               return !channel.incomingReliableCommands.empty();
           });
}

void EnetEndpoint::deliver()
{
    // A delivery takes all that can go, and only a newly filed command can make more deliverable:
    // the sweep of a busy server's quiet connections need not ask their channels.
    if (!filed_) {
        return;
    }
    // Cleared before the handler runs, so that a command filed in the meantime is not forgotten.
    filed_ = false;
    for (EnetChannel& channel : channels_) {
        while (std::optional<EnetChannel::Delivery> delivery = channel.takeDeliverable(0, logger_)) {
            // An empty message has still moved the channel's sequence on; there is just nothing to
            // hand over.
            if (delivery->payload.empty()) {
                continue;
            }
            // The client's first message is its init request, answered by the service itself.
            if (!initAnswered_) {
                initAnswered_ = true;
                const uint8_t response[] = {Messages::kMagic, MessageType::InitResponse, 0};
                sendReliable(0, response, sizeof response);
                continue;
            }
            if (handler_) {
                // The payload lives only until the end of this loop pass, so a handler must copy
                // what it wants to keep.
                handler_(channel.channelNumber, delivery->payload.data(), delivery->payload.size());
            }
        }
    }
}

void EnetEndpoint::resend()
{
    const int32_t now = serviceTime_;
    // With an interval of 500, a command sent once waits 500, then 1000, 2000 and 4000, where it
    // stays. sentCount survives the move back to outgoing_, which is what makes the wait grow.
    for (auto it = sent_.begin(); it != sent_.end();) {
        // Each resend of a command waits twice as long as the last: a client that is slow to
        // acknowledge because the service is busy is not sent everything again every interval.
        if (now - it->sentTime > resendInterval_ << std::clamp(it->sentCount - 1, 0, kMaxBackOffDoublings)) {
            ++resentCount_;
            outgoing_.push_back(std::move(*it));
            it = sent_.erase(it);
        } else {
            ++it;
        }
    }
}

void EnetEndpoint::flush()
{
    for (EnetCommand& command : acknowledgements_) {
        append(command);
    }
    acknowledgements_.clear();
    for (EnetCommand& command : outgoing_) {
        // Must precede the move into sent_, since it writes out the payload.
        append(command);
        if (command.isReliable()) {
            command.sentTime = serviceTime_;
            ++command.sentCount;
            sent_.push_back(std::move(command));
        }
    }
    outgoing_.clear();
    sendDatagram();
}

void EnetEndpoint::append(EnetCommand& command)
{
    const size_t size = command.serializedSize();
    const size_t end = writePosition_ + size;
    // Sends what has gathered when this command no longer fits or the one-byte count is full. That
    // only empties the buffer, so a command must fit a datagram by itself.
    if ((encryptor_ ? DatagramEncryptor::sealedSize(end) > Datagram::kMaxSize : end >= Datagram::kMaxSize) || commandCount_ == UINT8_MAX) {
        sendDatagram();
    }
    command.serialize(datagram_.data() + writePosition_);
    // Adds the size instead of taking `end`, which is out of date if sendDatagram has just reset
    // the position.
    writePosition_ += size;
    ++commandCount_;
}

void EnetEndpoint::sendDatagram()
{
    if (commandCount_ == 0) {
        return;
    }
    DatagramHeader header;
    header.peerID = peerID_;
    header.commandCount = commandCount_;
    header.sentTime = serviceTime_;
    header.challenge = challenge_;
    // The header can be written only now that the command count is final, and before sealing,
    // which works on the finished datagram in place and returns its new length.
    Datagram::finish(datagram_.data(), writePosition_, header);
    if (encryptor_) {
        ++encryptedCounts_.sent;
        sender_(datagram_.data(), encryptor_->seal(datagram_.data(), writePosition_));
    } else {
        sender_(datagram_.data(), writePosition_);
    }
    writePosition_ = Datagram::kHeaderSize;
    commandCount_ = 0;
}

}  // namespace Cloud::Wire::Internal
