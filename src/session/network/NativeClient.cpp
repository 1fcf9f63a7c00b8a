#include "session/network/NativeClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "data/FileBytes.h"
#include "session/network/NativeServer.h"

namespace Network {

namespace {

// The loop-back room: this client alone, with id 1.
constexpr int32_t kLoopBackId = 1;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(Settings::kConnectPauseMs)); }

// What a received record counts against the receive queue's limit: its message and a little for
// the record itself, so that a stream of empty messages is counted too.
size_t QueuedSize(const NativeNetworkCommand& command)
{
    constexpr size_t kRecordBytes = 64;
    switch (command.type) {
    case NativeNetworkCommand::kSendBuffer:
        return kRecordBytes + static_cast<const NativeNetworkCommand_SendBuffer&>(command).bytes.size();
    case NativeNetworkCommand::kRelayedBuffer:
        return kRecordBytes + static_cast<const NativeNetworkCommand_RelayedBuffer&>(command).bytes.size();
    default:
        return kRecordBytes;
    }
}

std::string_view SkipSpace(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TakeToken(std::string_view& text)
{
    text = SkipSpace(text);
    size_t length = 0;
    while (length < text.size() && !std::isspace(static_cast<unsigned char>(text[length]))) {
        ++length;
    }
    const std::string_view token = text.substr(0, length);
    text.remove_prefix(length);
    return token;
}

std::optional<uint16_t> ParsePort(std::string_view token)
{
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end == token.data() || value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

}  // namespace

NetworkFile ParseNetworkFile(std::string_view text)
{
    NetworkFile file;
    const std::string_view host = TakeToken(text);
    if (!host.empty() && host.size() <= Settings::kMaxHostLength) {
        file.host = std::string(host);
    }
    if (!host.empty()) {
        file.port = ParsePort(TakeToken(text));
    }
    return file;
}

std::optional<NetworkFile> ReadNetworkFile(const std::string& path)
{
    const FileContent file = ReadFile(path);
    if (file.status == FileContent::Status::Unreadable) {
        std::fprintf(stderr, "%s cannot be read (%s)\n", path.c_str(), file.problem.c_str());
    }
    if (file.status != FileContent::Status::Read) {
        return std::nullopt;
    }
    return ParseNetworkFile(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

NativeClient::NativeClient(std::string networkFile) : networkFile_(std::move(networkFile)) {}

NativeClient::~NativeClient() { CloseConnection(); }

bool NativeClient::SetMode(int32_t mode)
{
    mode_ = mode;
    return true;
}

bool NativeClient::Connect()
{
    state_ = kStateConnecting;
    return true;
}

void NativeClient::Disconnect()
{
    state_ = kStateDisconnected;
    CloseConnection();
}

bool NativeClient::HostRoom(const std::u16string&)
{
    hosting_ = true;
    if (mode_ == kLoopBack) {
        OpenSocket(Settings::kRelayHost, 0);
        Enqueue(std::make_shared<NativeNetworkCommand_AddClient>(kLoopBackId, kLoopBackId, std::vector<int32_t>{kLoopBackId}));
        state_ = kStateEntering;
        return true;
    }
    uint16_t port = Settings::kRelayPort;
    if (mode_ == kConfiguredRelay) {
        const std::optional<NetworkFile> file = ReadNetworkFile(networkFile_);
        if (!file) {
            return false;
        }
        port = file->port.value_or(Settings::kRelayPort);
    }
    if ((mode_ == kLocalRelay || mode_ == kConfiguredRelay) && !StartServer(port)) {
        return false;
    }
    Pause();
    OpenSocket(Settings::kRelayHost, port);
    Pause();
    state_ = EnteredState();
    return true;
}

bool NativeClient::JoinRoom(const std::u16string&)
{
    if (mode_ != kConfiguredRelay) {
        return false;
    }
    hosting_ = false;
    const std::optional<NetworkFile> file = ReadNetworkFile(networkFile_);
    if (!file || !file->host || !file->port) {
        return false;
    }
    OpenSocket(*file->host, *file->port);
    Pause();
    state_ = EnteredState();
    return true;
}

void NativeClient::LeaveRoom()
{
    CloseConnection();
    // What was queued belongs to the room just left; forgetting the own id lets the next room
    // entry of this client reach the in-room state again.
    std::lock_guard lock(lock_);
    queue_.clear();
    queuedBytes_ = 0;
    ownId_ = -1;
    hostId_ = -1;
    hosting_ = false;
    memberIds_.clear();
    state_ = kStateConnected;
}

void NativeClient::Service()
{
    if (state_ == kStateConnecting) {
        state_ = kStateConnected;
    }
    // Read first: whatever came before the connection ended is in the queue by then.
    const bool dropped = !connected_;
    // Handed out without the lock, so that a callback may send (its message is then handed out by
    // the next Service) and no lock of the caller is ever taken under this one.
    NativeCommandList taken;
    {
        std::lock_guard lock(lock_);
        taken.swap(queue_);
        queuedBytes_ = 0;
    }
    drained_.notify_all();
    for (const auto& command : taken) {
        Deliver(*command);
    }
    // The relay closed the connection (it let this member go, or it has ended): the room is gone.
    if (dropped && (state_ == kStateEntering || state_ == kStateInRoom)) {
        state_ = kStateDisconnected;
    }
    KeepAlive();
}

void NativeClient::KeepAlive()
{
    if (mode_ != kLoopBack && connected_ &&
        std::chrono::steady_clock::now() - lastSent_ >= std::chrono::milliseconds(Settings::kKeepAliveMs)) {
        SendFrame({});
    }
}

void NativeClient::Deliver(const NativeNetworkCommand& command)
{
    switch (command.type) {
    case NativeNetworkCommand::kSendBuffer:
        if (receive_) {
            // In the loop-back room only this client can have sent it; a relay names the sender of
            // what it passes on, so a bare message from a relay has no sender anyone can vouch for.
            receive_(static_cast<const NativeNetworkCommand_SendBuffer&>(command).bytes,
                     mode_ == kLoopBack ? ownId_ : kUnknownSender);
        }
        break;
    case NativeNetworkCommand::kRelayedBuffer:
        if (receive_) {
            const auto& relayed = static_cast<const NativeNetworkCommand_RelayedBuffer&>(command);
            receive_(relayed.bytes, relayed.senderId);
        }
        break;
    case NativeNetworkCommand::kAddClient: {
        const auto& joined = static_cast<const NativeNetworkCommand_AddClient&>(command);
        if (ownId_ == -1) {
            state_ = kStateInRoom;
            // The relay is started by its host, which connects to it first: the room's host is
            // its oldest member.
            const auto oldest = std::min_element(joined.memberIds.begin(), joined.memberIds.end());
            hostId_ = hosting_ ? joined.ownId : oldest == joined.memberIds.end() ? -1 : *oldest;
        }
        ownId_ = joined.ownId;
        memberIds_ = joined.memberIds;
        if (join_) {
            join_(joined.joinedId);
        }
        break;
    }
    case NativeNetworkCommand::kRemoveClient: {
        const int32_t left = static_cast<const NativeNetworkCommand_RemoveClient&>(command).leftId;
        std::erase(memberIds_, left);
        if (leave_) {
            leave_(left);
        }
        break;
    }
    default:
        break;
    }
}

bool NativeClient::Send(const uint8_t* bytes, int32_t count)
{
    if (!connected_ || count < 0) {
        return false;
    }
    if (mode_ == kLoopBack) {
        Enqueue(std::make_shared<NativeNetworkCommand_SendBuffer>(std::vector<uint8_t>(bytes, bytes + count)));
        return true;
    }
    if (static_cast<size_t>(count) > MaxRelayedMessageBytes(Settings::kMaxFrameBytes)) {
        return false;  // the relay would drop the connection for it
    }
    const std::span<const uint8_t> message(bytes, static_cast<size_t>(count));
    return SendFrame({&message, 1});
}

void NativeClient::ReleaseMember(int32_t memberId)
{
    // Only the relay's host is heard on it; the relay checks that.
    if (!connected_ || mode_ == kLoopBack) {
        return;
    }
    // Alone in its frame: a relay that does not know the record skips the frame whole.
    lastSent_ = std::chrono::steady_clock::now();
    const NativeCommandList record{std::make_shared<NativeNetworkCommand_ReleaseClient>(memberId)};
    if (!socket_.Send(MakeFrame(WriteNativeCommands(record)))) {
        DropConnection();
    }
}

bool NativeClient::SendFrame(std::span<const std::span<const uint8_t>> messages)
{
    lastSent_ = std::chrono::steady_clock::now();
    frame_.clear();
    AppendMessageFrame(frame_, messages);
    if (!socket_.Send(frame_)) {
        DropConnection();
        return false;
    }
    return true;
}

int32_t NativeClient::GetMaxMessageBytes() const
{
    return static_cast<int32_t>(MaxRelayedMessageBytes(Settings::kMaxFrameBytes));
}

bool NativeClient::OpenSocket(const std::string& host, uint16_t port)
{
    if (connected_) {
        return false;
    }
    if (mode_ == kLoopBack) {
        connected_ = true;
        return true;
    }
    CloseConnection();
    NativeSocket socket = NativeSocket::Connect(host, port, Settings::kConnectTimeoutMs);
    if (!socket.IsOpen()) {
        return false;
    }
    socket_ = std::move(socket);
    lastSent_ = std::chrono::steady_clock::now();
    connected_ = true;
    receiver_ = std::thread(&NativeClient::ReceiveLoop, this);
    return true;
}

void NativeClient::DropConnection()
{
    if (connected_.exchange(false)) {
        socket_.Shutdown();
    }
    std::lock_guard lock(lock_);
    drained_.notify_all();
}

void NativeClient::CloseConnection()
{
    DropConnection();
    if (receiver_.joinable()) {
        receiver_.join();
    }
    socket_ = NativeSocket();
}

void NativeClient::ReceiveLoop()
{
    ReceiveNativeCommands(socket_, Settings::kMaxFrameBytes, [this](NativeCommandList&& commands) {
        std::unique_lock lock(lock_);
        drained_.wait(lock, [this] { return queuedBytes_ < Settings::kMaxReceiveQueueBytes || !connected_; });
        for (const auto& command : commands) {
            queuedBytes_ += QueuedSize(*command);
        }
        queue_.insert(queue_.end(), commands.begin(), commands.end());
    });
    DropConnection();
}

bool NativeClient::StartServer(uint16_t port) const
{
    // Mode 1 serves this machine only; mode 2 exists so that other machines can join.
    const char* bindAddress = mode_ == kLocalRelay ? "127.0.0.1" : "0.0.0.0";
    return RelayKeeper::Start(port, bindAddress, Settings::kRelayIdlePassLimit);
}

void NativeClient::Enqueue(std::shared_ptr<const NativeNetworkCommand> command)
{
    std::lock_guard lock(lock_);
    queue_.push_back(std::move(command));
}

}  // namespace Network
