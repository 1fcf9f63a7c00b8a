#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "cloud/wire/Datagram.h"

namespace Cloud::Wire::Internal {

// Datagrams read from a non-blocking UDP socket several at a time: a step that finds a few costs
// one system call, not one per datagram and one more to learn that none is left. A datagram
// above the protocol's size is skipped.
class DatagramBatch {
public:
    // A batch for a connected socket, whose datagrams all come from its one peer, can leave the
    // senders out: the kernel then copies no address, and a read resets no address lengths. One
    // that keeps destinations reads the address each datagram came to, from a socket that asks
    // for it (IP_PKTINFO).
    explicit DatagramBatch(bool keepSenders = true, bool keepDestinations = false);
    // The message headers point into the batch's own buffers.
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    // The next datagram (valid until the next call) and its length; nullptr when none waits, with
    // `error` 0, or when reading failed, with the errno in `error`.
    uint8_t* next(int socket, size_t& length, int& error);
    // Forgets the datagrams read but not handed out yet: those of a socket that is closed.
    void clear()
    {
        size_ = next_ = 0;
        drained_ = false;
    }
    // Who sent the datagram `next` gave last, in a batch that keeps senders.
    const sockaddr_storage& sender() const { return senders_[current_]; }
    // The address of this machine (IPv4, host order) that datagram came to, in a batch that keeps
    // destinations; INADDR_ANY when the socket did not tell.
    uint32_t destination() const;

private:
    static constexpr unsigned kSize = 8;

    bool read(int socket, int& error);

    std::array<std::array<uint8_t, Datagram::kMaxSize>, kSize> buffers_{};
    std::array<unsigned, kSize> lengths_{};
    std::array<sockaddr_storage, kSize> senders_{};
    struct Control {
        alignas(cmsghdr) std::array<uint8_t, CMSG_SPACE(sizeof(in_pktinfo))> bytes;
    };
    std::array<Control, kSize> controls_{};
    // Made once: a read sets only what the last one changed.
    std::array<iovec, kSize> pieces_{};
    std::array<mmsghdr, kSize> messages_{};
    unsigned size_ = 0;
    unsigned next_ = 0;
    unsigned current_ = 0;
    // The last batch was not full: the socket had nothing more at that moment.
    bool drained_ = false;
    bool keepSenders_;
    bool keepDestinations_;
};

}  // namespace Cloud::Wire::Internal
