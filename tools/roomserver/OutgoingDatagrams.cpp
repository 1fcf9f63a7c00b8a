/*
 * Gathers datagrams in fixed slots and hands them to the kernel in batches. The constructor ties
 * each message header to its slot's buffer and address; add fills the next slot, and send empties
 * the batch. Datagrams wait until send is called or an add finds the batch full.
 */
#include "roomserver/OutgoingDatagrams.h"

#include <cerrno>
#include <cstring>

namespace RoomServer {

OutgoingDatagrams::OutgoingDatagrams()
{
    for (unsigned i = 0; i < kSize; ++i) {
        pieces_[i].iov_base = buffers_[i].data();
        messages_[i].msg_hdr.msg_iov = &pieces_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
        messages_[i].msg_hdr.msg_name = &receivers_[i];
        messages_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
}

void OutgoingDatagrams::add(int socket, const sockaddr_in& receiver, uint32_t from, const uint8_t* bytes, size_t length)
{
    // A slot's buffer is exactly this large, so the check also bounds the copy below.
    if (length > Cloud::Wire::Internal::Datagram::kMaxSize) {
        return;
    }
    if (size_ == kSize) {
        send(socket);
    }
    std::memcpy(buffers_[size_].data(), bytes, length);
    pieces_[size_].iov_len = length;
    receivers_[size_] = receiver;
    sources_[size_].apply(messages_[size_].msg_hdr, from);
    ++size_;
}

void OutgoingDatagrams::send(int socket)
{
    unsigned sent = 0;
    while (sent < size_) {
        // A call may take only part of the batch: after 4 of 10, the next starts at index 4. It
        // reports an error only when its first message fails, so skipping one slot skips the right
        // one.
        const int count = ::sendmmsg(socket, messages_.data() + sent, size_ - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<unsigned>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            // The one that failed is dropped; the rest may still go.
            ++sent;
        }
    }
    size_ = 0;
}

}  // namespace RoomServer
