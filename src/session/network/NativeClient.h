#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Settings.h"
#include "session/network/Client.h"
#include "session/network/NativeNetworkCommand.h"
#include "session/network/NativeSocket.h"

namespace Network {

// Where mode 2 finds its relay: "Network.txt" holds a host, a line break and a port.
struct NetworkFile {
    std::optional<std::string> host;  // none when missing or too long
    std::optional<uint16_t> port;     // none when missing or outside 1-65535
};

NetworkFile ParseNetworkFile(std::string_view text);
// Nothing when the file is missing or cannot be read (why goes to standard error).
std::optional<NetworkFile> ReadNetworkFile(const std::string& path);

// The transport of the story mode, which needs no room service.
//   mode 0: in-process loop-back; this client is the only member (id 1) of its room, and every
//           message it sends comes back to it on the next Service.
//   mode 1: hosting starts a relay on the relay port, reachable only from this machine, and
//           connects to it; joining is refused.
//   mode 2: hosting starts a relay on the port in "Network.txt", reachable from the network, and
//           connects to it; joining connects to the file's host and port.
//   any other mode: connects to a relay on this machine at the relay port; joining is refused.
// A new client is in mode 2. In the TCP modes a receive thread queues what arrives, and waits
// while the queue holds more than its limit; Service hands it out on the caller's thread, and
// sends an empty frame when nothing else has gone out for a while, so that the relay knows the
// connection is alive.
class NativeClient : public Client {
public:
    enum Mode : int32_t { kLoopBack = 0, kLocalRelay = 1, kConfiguredRelay = 2 };

    explicit NativeClient(std::string networkFile = Settings::kNetworkFile);
    ~NativeClient() override;

    void SetName(const std::u16string& name) override { name_ = name; }
    bool Connect() override;
    void Disconnect() override;
    bool HostRoom(const std::u16string& roomName) override;
    bool JoinRoom(const std::u16string& roomName) override;
    void LeaveRoom() override;
    void SetRoomOpen(bool open) override {}
    void Service() override;
    bool Send(const uint8_t* bytes, int32_t count) override;
    int32_t GetMaxMessageBytes() const override;
    int32_t GetOwnId() const override { return ownId_; }
    int32_t GetHostId() const override { return hostId_; }
    int32_t GetState() const override { return state_; }
    const std::vector<RoomInfo>& GetRoomList() const override { return rooms_; }
    void SetJoinCallback(MemberCallback callback) override { join_ = std::move(callback); }
    void SetLeaveCallback(MemberCallback callback) override { leave_ = std::move(callback); }
    void SetReceiveCallback(ReceiveCallback callback) override { receive_ = std::move(callback); }
    bool SetMode(int32_t mode) override;
    // The relays can; the loop-back room has no member to let go.
    bool CanReleaseMembers() const override { return mode_ != kLoopBack; }
    void ReleaseMember(int32_t memberId) override;

    // The ids of every member, as the last join record told them.
    const std::vector<int32_t>& MemberIds() const { return memberIds_; }

private:
    // Connects (in mode 0 only marks the client connected); false when already connected or when
    // no connection opens.
    bool OpenSocket(const std::string& host, uint16_t port);
    // Ends the connection if still open, waits for the receive thread and closes the socket.
    void CloseConnection();
    // Ends the connection from any thread; only the first caller shuts the socket down.
    void DropConnection();
    void ReceiveLoop();
    bool StartServer(uint16_t port) const;
    void Enqueue(std::shared_ptr<const NativeNetworkCommand> command);
    void Deliver(const NativeNetworkCommand& command);
    // Sends the messages as one frame, and the empty frame when there are none.
    bool SendFrame(std::span<const std::span<const uint8_t>> messages);
    void KeepAlive();
    // The state after an attempt to enter a room.
    int32_t EnteredState() const { return connected_ ? kStateEntering : kStateConnected; }

    std::string networkFile_;
    std::thread receiver_;
    std::mutex lock_;
    NativeCommandList queue_;  // guarded by lock_
    size_t queuedBytes_ = 0;   // guarded by lock_
    std::condition_variable drained_;
    std::chrono::steady_clock::time_point lastSent_;
    std::vector<uint8_t> frame_;  // the last frame sent; kept, so that sending allocates nothing
    NativeSocket socket_;
    std::atomic<bool> connected_{false};
    std::u16string name_;
    int32_t state_ = kStateDisconnected;
    int32_t mode_ = kConfiguredRelay;
    int32_t ownId_ = -1;
    int32_t hostId_ = -1;
    bool hosting_ = false;  // this client hosted the room it is in
    std::vector<int32_t> memberIds_;
    std::vector<RoomInfo> rooms_;
    MemberCallback join_;
    MemberCallback leave_;
    ReceiveCallback receive_;
};

}  // namespace Network
