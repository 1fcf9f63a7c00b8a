#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/PeerData.h"
#include "cloud/wire/TConnect.h"
#include "cloud/wire/PeerHarness.h"
#include "roomserver/RoomService.h"

namespace RoomServer::Testing {

using Cloud::Wire::EventData;
using Cloud::Wire::OperationRequest;
using Cloud::Wire::OperationResponse;

// A client that speaks the protocol by hand: it connects, sends requests and keeps what comes
// back, with no matchmaking logic of its own. Each connect opens a fresh connection.
class RawClient {
public:
    virtual ~RawClient() = default;

    virtual ClientLink::Transport transport() const = 0;
    virtual bool connect(const std::string& address) = 0;
    // The init request was answered.
    virtual bool connected() const = 0;
    virtual bool send(const OperationRequest& request) = 0;
    virtual void service() = 0;
    // Ends the connection: an orderly disconnect over UDP, a closed socket over TCP.
    virtual void disconnect() = 0;

    // The next response or event of that code after those already taken.
    const OperationResponse* takeResponse(uint8_t code)
    {
        return take(responses, responsesTaken_, [code](const OperationResponse& r) { return r.getOperationCode() == code; });
    }
    const EventData* takeEvent(uint8_t code)
    {
        return take(events, eventsTaken_, [code](const EventData& e) { return e.getCode() == code; });
    }

    std::vector<OperationResponse> responses;
    std::vector<EventData> events;

private:
    template <class T, class Matches>
    static const T* take(const std::vector<T>& list, size_t& taken, Matches matches)
    {
        for (size_t i = taken; i < list.size(); ++i) {
            if (matches(list[i])) {
                taken = i + 1;
                return &list[i];
            }
        }
        return nullptr;
    }

    size_t responsesTaken_ = 0;
    size_t eventsTaken_ = 0;
};

// Over reliable UDP, through the client library's own peer.
class UdpRawClient : public RawClient {
public:
    ClientLink::Transport transport() const override { return ClientLink::Transport::Udp; }

    bool connect(const std::string& address) override
    {
        peer_.reset();
        peerData_ = std::make_unique<Cloud::Wire::PeerData>(&recorder_);
        peer_ = std::make_unique<Cloud::Wire::Internal::EnetPeer>(*peerData_, logger_, Cloud::Platform::TickClock::system());
        return peer_->connect(Cloud::Common::JString(address.c_str()), u"app");
    }
    bool connected() const override
    {
        return peer_ && peer_->getState() == Cloud::Wire::Internal::PeerState::Connected && peer_->isInitAcknowledged();
    }
    bool send(const OperationRequest& request) override { return peer_->opCustom(request, true, 0, false); }
    void service() override
    {
        if (peer_) {
            peer_->service();
        }
        moveRecords();
    }
    void disconnect() override { peer_->disconnect(); }
    int state() const { return peer_ ? peer_->getState() : Cloud::Wire::Internal::PeerState::Disconnected; }

private:
    void moveRecords()
    {
        responses.insert(responses.end(), recorder_.responses.begin(), recorder_.responses.end());
        events.insert(events.end(), recorder_.events.begin(), recorder_.events.end());
        recorder_.responses.clear();
        recorder_.events.clear();
    }

    Cloud::Wire::Testing::RecordingListener recorder_;
    Cloud::Common::Logger logger_;
    std::unique_ptr<Cloud::Wire::PeerData> peerData_;
    std::unique_ptr<Cloud::Wire::Internal::EnetPeer> peer_;
};

// Over TCP: the library's stream connection, with the frames and messages put together here.
class TcpRawClient : public RawClient, public Cloud::Wire::Internal::WireConnectListener {
public:
    ClientLink::Transport transport() const override { return ClientLink::Transport::Tcp; }

    bool connect(const std::string& address) override
    {
        connection_.reset(Cloud::Common::MemoryManagement::allocate<Cloud::Wire::Internal::TConnect>(*this));
        initAnswered_ = false;
        address_ = address;
        return connection_->startConnection(Cloud::Common::JString(address.c_str()), u"app");
    }
    bool connected() const override { return initAnswered_; }
    bool send(const OperationRequest& request) override
    {
        Cloud::Common::Helpers::SerializerImplementation message;
        return Cloud::Wire::Internal::Messages::serializeOperation(request, Cloud::Wire::Internal::MessageType::Operation, nullptr,
                                                                   logger_, message) &&
               sendFrame(message.getData(), message.getSize());
    }
    void service() override
    {
        if (connection_) {
            connection_->serviceConnection();
        }
    }
    void disconnect() override { connection_.reset(); }

private:
    bool sendFrame(const uint8_t* message, size_t length)
    {
        std::vector<uint8_t> frame{0xFB, 0, 0, 0, 0, 0, 1};
        Cloud::Wire::Internal::BigEndian::write32(frame.data() + 1, static_cast<uint32_t>(frame.size() + length));
        frame.insert(frame.end(), message, message + length);
        return connection_->sendBuffer(frame.data(), static_cast<int>(frame.size())) >= 0;
    }
    void onConnect(int error) override
    {
        if (error != 0) {
            return;
        }
        Cloud::Common::Helpers::SerializerImplementation init;
        Cloud::Wire::Internal::Messages::buildInitRequest(peerData_, u"app", Cloud::Common::Object(),
                                                          Cloud::Common::JString(address_.c_str()), false, init);
        sendFrame(init.getData(), init.getSize());
    }
    void onReceiveData(uint8_t* bytes, int length, int error) override
    {
        if (error != 0 || bytes == nullptr || bytes[0] == Cloud::Wire::Internal::TConnect::kPingAnswerMark) {
            return;
        }
        Cloud::Wire::Internal::IncomingMessage message =
            Cloud::Wire::Internal::Messages::deserializeOperation(bytes, static_cast<size_t>(length), nullptr, logger_);
        initAnswered_ = initAnswered_ || message.kind == Cloud::Wire::Internal::IncomingMessage::Kind::InitResponse;
        if (message.response) {
            responses.push_back(*message.response);
        }
        if (message.event) {
            events.push_back(*message.event);
        }
    }
    void onSendFinished(int) override {}

    Cloud::Wire::Testing::RecordingListener recorder_;
    Cloud::Wire::PeerData peerData_{&recorder_};
    Cloud::Common::Logger logger_;
    // A connection is counted; closing it gives up the owner's reference.
    struct Close {
        void operator()(Cloud::Wire::Internal::TConnect* connection) const
        {
            connection->stopConnection();
            connection->release();
        }
    };
    std::unique_ptr<Cloud::Wire::Internal::TConnect, Close> connection_;
    std::string address_;
    bool initAnswered_ = false;
};

inline std::unique_ptr<RawClient> makeClient(ClientLink::Transport transport)
{
    if (transport == ClientLink::Transport::Udp) {
        return std::make_unique<UdpRawClient>();
    }
    return std::make_unique<TcpRawClient>();
}

// Steps the service (unless it runs on its own thread: null) and the clients in turn until `done`
// holds; false when it does not within the time given (a bound for a stuck protocol, not a pause).
template <class Done>
bool runUntil(RoomService* service, const std::vector<RawClient*>& clients, Done done,
              std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (service != nullptr) {
            service->step();
        }
        for (RawClient* client : clients) {
            client->service();
        }
        std::this_thread::yield();
    }
    return true;
}

}  // namespace RoomServer::Testing
