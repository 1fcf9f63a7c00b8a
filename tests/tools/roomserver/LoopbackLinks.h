#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/PeerHarness.h"

namespace RoomServer::Testing {

// A reliable-UDP link to a server's port opened by hand from a loopback address of one's choosing,
// as a hostile client opens one: it connects, acknowledges the answer with its init request, and
// goes on only as far as it is told; it may send the acknowledgement of the answer again and again,
// and, receiving, acknowledges each new answer the server sends it for one gone stale. Once open,
// it acknowledges whatever the server sends it reliably, and notes when the server disconnects it.
class LoopbackLink {
public:
    enum class Stage { None, Connecting, Acknowledged, Answered };

    // `source` and `server` as IPv4 addresses in host order.
    LoopbackLink(uint32_t source, uint32_t server, uint16_t port)
        : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(source);
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        server_.sin_family = AF_INET;
        server_.sin_addr.s_addr = htonl(server);
        server_.sin_port = htons(port);
    }
    ~LoopbackLink() { ::close(socket_); }
    LoopbackLink(const LoopbackLink&) = delete;
    LoopbackLink& operator=(const LoopbackLink&) = delete;

    Stage stage() const { return stage_; }
    // Whether the server's init response came: the link was open then.
    bool initAnswered() const { return initAnswered_; }
    // Whether the server said it ended the link.
    bool disconnected() const { return disconnected_; }
    // How many datagrams came from the server so far.
    size_t heard() const { return heard_; }

    // Sends what takes the link one step further towards `goal`: a connect, the acknowledgement of
    // the answer with the init request, or the acknowledgement of the init response.
    void advance(Stage goal)
    {
        if (stage_ == Stage::None || (stage_ == Stage::Connecting && goal > stage_)) {
            stage_ = Stage::Connecting;
            // Padded to the answer's length, as the client's connect is.
            std::vector<uint8_t> connect = Cloud::Wire::Testing::datagramOf(
                {Cloud::Wire::Internal::EnetCommand::connect(20)}, peerID_, challenge_);
            connect.resize(Cloud::Wire::Internal::Datagram::kConnectSize);
            sendRaw(connect);
        } else if (stage_ == Stage::Acknowledged && goal == Stage::Answered) {
            if (!initResponse_) {
                acknowledgeAgain();
                return;
            }
            send({Cloud::Wire::Internal::EnetCommand::acknowledgement(*initResponse_)});
            stage_ = Stage::Answered;
        }
    }
    // Takes what the server sent: its answer is acknowledged at once, with the init request.
    void receive()
    {
        using namespace Cloud::Wire::Internal;
        std::array<uint8_t, Datagram::kMaxSize> datagram{};
        for (ssize_t length; (length = ::recv(socket_, datagram.data(), datagram.size(), 0)) > 0;) {
            DatagramHeader header;
            if (Datagram::readHeader(datagram.data(), static_cast<size_t>(length), header) != Datagram::ReadError::None)
                continue;
            const size_t offset = Datagram::commandsOffset(header.flags);
            std::vector<EnetCommand> commands;
            Datagram::readCommands(datagram.data() + offset, static_cast<size_t>(length) - offset, header.commandCount,
                                   header.sentTime, commands);
            ++heard_;
            for (const EnetCommand& command : commands) take(header, command);
        }
    }
    // A keep-alive the link takes, which asks for nothing but its acknowledgement.
    void keepAlive() { send({Cloud::Wire::Internal::EnetCommand::make(Cloud::Wire::Internal::CommandType::Ping)}); }
    // Sends the acknowledgement of the answer (with the init request) again, as it first went.
    void acknowledgeAgain() { sendRaw(acknowledgement_); }
    // A message on channel 0 after the init request; the first is number 2.
    void sendMessage(int32_t number, const std::string& text)
    {
        sendMessage(number, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void sendMessage(int32_t number, const std::vector<uint8_t>& bytes)
    {
        auto message = Cloud::Wire::Internal::EnetCommand::make(Cloud::Wire::Internal::CommandType::SendReliable,
                                                                bytes.data(), bytes.size());
        message.reliableSequenceNumber = number;
        send({message});
    }

    // The first `pieces` fragments of a message on channel 0 whose first is number `number`, the
    // rest never sent.
    void sendFragments(int32_t number, const std::vector<uint8_t>& bytes, size_t pieces)
    {
        using Cloud::Wire::Internal::EnetCommand;
        std::vector<EnetCommand> group = EnetCommand::fragments(bytes.data(), bytes.size(), 0, number,
                                                                Cloud::Wire::Internal::EnetEndpoint::kFragmentSize);
        for (size_t i = 0; i < pieces && i < group.size(); ++i) {
            group[i].reliableSequenceNumber = group[i].startSequenceNumber + group[i].fragmentNumber;
            send({group[i]});
        }
    }

private:
    void take(const Cloud::Wire::Internal::DatagramHeader& header, const Cloud::Wire::Internal::EnetCommand& command)
    {
        using namespace Cloud::Wire::Internal;
        // A new answer, to an acknowledgement sent again after its proof went stale, is taken too.
        if (command.commandType == CommandType::VerifyConnect &&
            (stage_ == Stage::Connecting || stage_ == Stage::Acknowledged)) {
            peerID_ = header.peerID;
            // The service answers any first message as the init request; this one is as long as
            // the client's.
            std::array<uint8_t, 41> init{Messages::kMagic};
            EnetCommand request = EnetCommand::make(CommandType::SendReliable, init.data(), init.size());
            request.reliableSequenceNumber = 1;
            acknowledgement_ =
                Cloud::Wire::Testing::datagramOf({EnetCommand::acknowledgement(command), request}, peerID_, challenge_);
            sendRaw(acknowledgement_);
            stage_ = Stage::Acknowledged;
        } else if (command.commandType == CommandType::SendReliable && command.commandChannelID == 0 &&
                   command.reliableSequenceNumber == 1) {
            initAnswered_ = true;
            initResponse_ = command;
        } else if (command.commandType == CommandType::Disconnect) {
            disconnected_ = true;
        } else if (stage_ == Stage::Answered && (command.commandFlags & EnetCommand::kReliableFlag) != 0) {
            send({EnetCommand::acknowledgement(command)});
        }
    }
    void send(const std::vector<Cloud::Wire::Internal::EnetCommand>& commands)
    {
        sendRaw(Cloud::Wire::Testing::datagramOf(commands, peerID_, challenge_));
    }
    void sendRaw(const std::vector<uint8_t>& datagram)
    {
        ::sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&server_),
                 sizeof server_);
    }

    int socket_;
    sockaddr_in server_{};
    uint32_t challenge_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    uint16_t peerID_ = Cloud::Wire::Internal::DatagramHeader::kNoPeerID;
    Stage stage_ = Stage::None;
    std::vector<uint8_t> acknowledgement_;
    std::optional<Cloud::Wire::Internal::EnetCommand> initResponse_;
    bool initAnswered_ = false;
    bool disconnected_ = false;
    size_t heard_ = 0;
};

// The loopback address 127.a.b.c in host order.
constexpr uint32_t loopback(uint8_t a, uint8_t b, uint8_t c)
{
    return 0x7F000000u | static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(b) << 8 | c;
}

// Takes the links to `goal` a batch at a time, letting the server run between sends through
// `serve`; gives up on a link after a bounded number of tries (a server that refuses it).
inline void advanceAll(const std::vector<LoopbackLink*>& links, LoopbackLink::Stage goal,
                       const std::function<void()>& serve)
{
    constexpr size_t kBatch = 128;
    constexpr int kTries = 4;
    for (size_t first = 0; first < links.size(); first += kBatch) {
        const size_t end = std::min(links.size(), first + kBatch);
        for (int attempt = 0; attempt < kTries; ++attempt) {
            bool done = true;
            for (size_t i = first; i < end; ++i) {
                if (links[i]->stage() < goal) {
                    links[i]->advance(goal);
                    done = false;
                }
            }
            if (done) break;
            serve();
            for (size_t i = first; i < end; ++i) links[i]->receive();
        }
    }
}

}  // namespace RoomServer::Testing
