#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cloud/common/Dictionary.h"
#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/TypeCode.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/PayloadEncryptor.h"
#include "cloud/wire/PeerData.h"
#include "cloud/wire/PeerHarness.h"
#include "cloud/wire/TConnect.h"
#include "roomserver/RoomService.h"

namespace RoomServer::Testing {

using Cloud::Wire::EventData;
using Cloud::Wire::OperationRequest;
using Cloud::Wire::OperationResponse;

// A byte array of that many bytes, however many: the typed wrapper takes at most 32,767.
inline Cloud::Common::Object byteArray(size_t size, uint8_t fill)
{
    const std::vector<uint8_t> bytes(size, fill);
    const int sizes[] = {static_cast<int>(size)};
    Cloud::Common::Object array;
    array.setData(bytes.data(), Cloud::Common::TypeCode::BYTE, 0, 1, sizes, true);
    return array;
}

// A client that speaks the protocol by hand: it connects, sends requests and keeps what comes
// back, with no matchmaking logic of its own. Each connect opens a fresh connection.
class RawClient {
public:
    virtual ~RawClient() = default;

    virtual ClientLink::Transport transport() const = 0;
    virtual bool connect(const std::string& address) = 0;
    // The init request was answered.
    virtual bool connected() const = 0;
    // With `encrypted` the body goes under the key the exchange agreed on.
    virtual bool send(const OperationRequest& request, bool encrypted = false) = 0;
    // Starts the key exchange; keysAgreed tells when the service's answer gave the key.
    virtual bool exchangeKeys() = 0;
    virtual bool keysAgreed() const = 0;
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

    // Lets go of what was taken, as a game lets go of an event it handled: a client kept for long
    // otherwise holds every message it ever received.
    void forgetTaken()
    {
        responses.erase(responses.begin(), responses.begin() + static_cast<std::ptrdiff_t>(responsesTaken_));
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(eventsTaken_));
        responsesTaken_ = eventsTaken_ = 0;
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

// Over reliable UDP, through the client library's own peer. Datagram keys that came with a login
// are kept for every later connection, as the client library keeps them.
class UdpRawClient : public RawClient {
public:
    ClientLink::Transport transport() const override { return ClientLink::Transport::Udp; }

    bool connect(const std::string& address) override
    {
        peer_.reset();
        peerData_ = std::make_unique<Cloud::Wire::PeerData>(&recorder_);
        peer_ = std::make_unique<Cloud::Wire::Internal::EnetPeer>(*peerData_, logger_, Cloud::Platform::TickClock::system());
        if (keys_) {
            peer_->initUdpEncryption(keys_->first, keys_->second);
        }
        return peer_->connect(Cloud::Common::JString(address.c_str()), u"app");
    }
    bool connected() const override
    {
        return peer_ && peer_->getState() == Cloud::Wire::Internal::PeerState::Connected && peer_->isInitAcknowledged();
    }
    bool send(const OperationRequest& request, bool encrypted) override { return peer_->opCustom(request, true, 0, encrypted); }
    bool exchangeKeys() override
    {
        statusesBefore_ = recorder_.statuses.size();
        return peer_->establishEncryption();
    }
    bool keysAgreed() const override
    {
        return std::find(recorder_.statuses.begin() + static_cast<std::ptrdiff_t>(statusesBefore_), recorder_.statuses.end(),
                         Cloud::Wire::Internal::StatusCode::EncryptionEstablished) != recorder_.statuses.end();
    }
    void service() override
    {
        if (peer_) {
            peer_->service();
        }
        moveRecords();
    }
    void disconnect() override { peer_->disconnect(); }
    int state() const { return peer_ ? peer_->getState() : Cloud::Wire::Internal::PeerState::Disconnected; }
    // Every status the peer reported, in order.
    const std::vector<int>& statuses() const { return recorder_.statuses; }
    // Datagrams the peer dropped, those it could not open among them.
    int datagramsDropped() const { return peer_ ? peer_->getDatagramsDropped() : 0; }

private:
    void moveRecords()
    {
        for (const OperationResponse& response : recorder_.responses) {
            takeDatagramKeys(response);
        }
        responses.insert(responses.end(), recorder_.responses.begin(), recorder_.responses.end());
        events.insert(events.end(), recorder_.events.begin(), recorder_.events.end());
        recorder_.responses.clear();
        recorder_.events.clear();
    }

    // The keys an authentication answer hands out (encryption mode 10: the secret under 1, the HMAC
    // secret under 2), installed as the client library installs them.
    void takeDatagramKeys(const OperationResponse& response)
    {
        const Cloud::Common::Object* data = response.getParameters().getValue(Protocol::Key::EncryptionData);
        if (data == nullptr || data->getType() != Cloud::Common::TypeCode::DICTIONARY) {
            return;
        }
        const Cloud::Common::Hashtable& entries =
            static_cast<const Cloud::Common::DictionaryBase*>(data->getData())->getHashtable();
        const auto bytes = [&entries](unsigned char key) {
            const Cloud::Common::Object* value = entries.getValue(Cloud::Common::ValueObject<unsigned char>(key));
            return value != nullptr ? Cloud::Common::ValueObject<unsigned char*>(*value).getDataCopy()
                                    : Cloud::Common::JVector<uint8_t>();
        };
        keys_.emplace(bytes(1), bytes(2));
        peer_->initUdpEncryption(keys_->first, keys_->second);
    }

    std::optional<std::pair<Cloud::Common::JVector<uint8_t>, Cloud::Common::JVector<uint8_t>>> keys_;

    Cloud::Wire::Testing::RecordingListener recorder_;
    size_t statusesBefore_ = 0;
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
        cipher_.reset();
        address_ = address;
        return connection_->startConnection(Cloud::Common::JString(address.c_str()), u"app");
    }
    bool connected() const override { return initAnswered_; }
    bool send(const OperationRequest& request, bool encrypted) override
    {
        return sendMessage(request, Cloud::Wire::Internal::MessageType::Operation, encrypted ? cipher_.get() : nullptr);
    }
    bool exchangeKeys() override
    {
        std::optional<Cloud::Wire::Internal::KeyExchange> fresh = Cloud::Wire::Internal::KeyExchange::create();
        if (!fresh) {
            return false;
        }
        side_.reset();
        side_.emplace(*fresh);
        const Cloud::Wire::Internal::Payload publicValue = side_->publicValue();
        Cloud::Wire::Parameters parameters;
        parameters.put(1, Cloud::Common::ValueObject<const unsigned char*>(publicValue.data(), static_cast<int>(publicValue.size())));
        return sendMessage(OperationRequest(0, parameters), Cloud::Wire::Internal::MessageType::InternalOperation, nullptr);
    }
    bool keysAgreed() const override { return cipher_ != nullptr; }
    void service() override
    {
        if (connection_) {
            connection_->serviceConnection();
        }
    }
    void disconnect() override { connection_.reset(); }

private:
    bool sendMessage(const OperationRequest& request, uint8_t type, const Cloud::Wire::Internal::PayloadCipher* cipher)
    {
        Cloud::Common::Helpers::SerializerImplementation message;
        return Cloud::Wire::Internal::Messages::serializeOperation(request, type, cipher, logger_, message) &&
               sendFrame(message.getData(), message.getSize());
    }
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
            Cloud::Wire::Internal::Messages::deserializeOperation(bytes, static_cast<size_t>(length), cipher_.get(), logger_);
        initAnswered_ = initAnswered_ || message.kind == Cloud::Wire::Internal::IncomingMessage::Kind::InitResponse;
        if (message.response && message.type == Cloud::Wire::Internal::MessageType::InternalOperationResponse) {
            agree(*message.response);
        } else if (message.response) {
            responses.push_back(*message.response);
        }
        if (message.event) {
            events.push_back(*message.event);
        }
    }
    void onSendFinished(int) override {}

    void agree(const OperationResponse& answer)
    {
        const Cloud::Common::ValueObject<unsigned char*> serverKey(answer.getParameterForCode(1));
        if (side_ && serverKey.getDataAddress() != nullptr &&
            side_->deriveKey(serverKey.getDataAddress(), static_cast<size_t>(serverKey.getElementCount()), key_)) {
            cipher_ = std::make_unique<Cloud::Wire::Internal::PayloadEncryptor>(key_.data());
        }
    }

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
    std::optional<Cloud::Wire::Internal::KeyExchange> side_;
    Cloud::Wire::Internal::KeyExchange::Key key_{};
    std::unique_ptr<Cloud::Wire::Internal::PayloadEncryptor> cipher_;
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
// The bound is wide: on a machine loaded many times over, each turn of the loop waits for the
// scheduler, and a walk of twenty clients takes seconds where alone it takes a fraction of one.
template <class Done>
bool runUntil(RoomService* service, const std::vector<RawClient*>& clients, Done done,
              std::chrono::milliseconds limit = std::chrono::seconds(30))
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
