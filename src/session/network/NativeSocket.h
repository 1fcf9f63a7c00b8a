#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Network {

// The most that one read from a native socket takes.
inline constexpr size_t kReceiveChunkBytes = 64 * 1024;

// One TCP socket, owned: the descriptor is closed when the holder is destroyed. Threads blocked on
// the socket are woken with Shutdown first; the owner closes only after they have ended, so that a
// descriptor number is never reused under a thread still reading it.
class NativeSocket {
public:
    NativeSocket() = default;
    explicit NativeSocket(int fd) : fd_(fd) {}
    ~NativeSocket();
    NativeSocket(NativeSocket&& other) noexcept;
    NativeSocket& operator=(NativeSocket&& other) noexcept;
    NativeSocket(const NativeSocket&) = delete;
    NativeSocket& operator=(const NativeSocket&) = delete;

    // A connected socket to host (a dotted address or a name) at port, with Nagle's delay off;
    // closed when no connection opens within timeoutMs.
    static NativeSocket Connect(const std::string& host, uint16_t port, int timeoutMs);
    // A listening socket bound to the dotted IPv4 address at port (0 picks a free port).
    static NativeSocket Listen(const char* address, uint16_t port, int backlog);

    // On a listening socket that does not block: the next waiting connection, which does not block
    // either and has Nagle's delay off; closed when none is waiting.
    NativeSocket Accept() const;
    // From now on no call on the socket waits: SendSome and ReceiveSome move what they can.
    bool SetNonBlocking() const;

    // Sends every byte; false when the connection failed (never raises SIGPIPE).
    bool Send(const uint8_t* bytes, size_t size) const;
    bool Send(const std::vector<uint8_t>& bytes) const { return Send(bytes.data(), bytes.size()); }
    // Bytes received into the buffer; 0 when the peer closed, below 0 when the connection failed.
    ssize_t Receive(uint8_t* buffer, size_t size) const;
    // On a socket that does not block: the bytes moved, 0 when none can move now, below 0 when the
    // connection failed or (receiving) the peer closed.
    ssize_t SendSome(const uint8_t* bytes, size_t size) const;
    ssize_t ReceiveSome(uint8_t* buffer, size_t size) const;

    // Ends both directions and wakes every thread blocked on the socket; the descriptor stays open.
    void Shutdown() const;

    bool IsOpen() const { return fd_ >= 0; }
    // For poll.
    int Descriptor() const { return fd_; }
    uint16_t LocalPort() const;

private:
    void Close();

    int fd_ = -1;
};

}  // namespace Network
