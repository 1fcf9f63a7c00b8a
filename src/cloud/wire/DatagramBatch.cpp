/*
 * Reads up to eight datagrams from a socket with one recvmmsg call and hands them out one by one.
 * The constructor ties each message header to its buffer, address and control storage; next serves
 * what is left of the batch and calls read only when that has run out. The index of the datagram
 * handed out last is what sender and destination answer for, so they belong between two calls of
 * next.
 */
#include "cloud/wire/DatagramBatch.h"

#include <sys/uio.h>

#include <cerrno>
#include <cstring>

namespace Cloud::Wire::Internal {

DatagramBatch::DatagramBatch(bool keepSenders, bool keepDestinations)
    : keepSenders_(keepSenders), keepDestinations_(keepDestinations)
{
    for (unsigned i = 0; i < kSize; ++i) {
        // The kernel does not change the piece's address or size, so this holds for every later
        // read.
        pieces_[i] = {buffers_[i].data(), buffers_[i].size()};
        messages_[i].msg_hdr.msg_iov = &pieces_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
        messages_[i].msg_hdr.msg_name = keepSenders ? &senders_[i] : nullptr;
        messages_[i].msg_hdr.msg_control = keepDestinations ? controls_[i].bytes.data() : nullptr;
    }
}

uint32_t DatagramBatch::destination() const
{
    // The control macros want a message header they may modify, which a const method cannot offer,
    // so they walk a copy; the copy still points at the same control bytes.
    msghdr header = messages_[current_].msg_hdr;
    for (cmsghdr* control = CMSG_FIRSTHDR(&header); control != nullptr; control = CMSG_NXTHDR(&header, control)) {
        if (control->cmsg_level == IPPROTO_IP && control->cmsg_type == IP_PKTINFO) {
            in_pktinfo information;
            std::memcpy(&information, CMSG_DATA(control), sizeof information);
            return ntohl(information.ipi_spec_dst.s_addr);
        }
    }
    return INADDR_ANY;
}

uint8_t* DatagramBatch::next(int socket, size_t& length, int& error)
{
    error = 0;
    for (;;) {
        if (next_ == size_) {
            // After a short batch the end is reported without another system call. With 3
            // datagrams read, the fourth call returns nullptr here and the fifth reads the socket
            // again; after a full batch of 8 the ninth call reads at once.
            if (drained_) {
                drained_ = false;
                return nullptr;
            }
            if (!read(socket, error)) {
                return nullptr;
            }
        }
        current_ = next_++;
        // MSG_TRUNC gives a datagram's real length, so one that was cut can be told apart.
        if (lengths_[current_] <= Datagram::kMaxSize) {
            // A datagram of 1500 bytes has only its first 1200 in the buffer but a length of 1500,
            // so it fails this test and the loop moves on to the next one.
            length = lengths_[current_];
            return buffers_[current_].data();
        }
    }
}

bool DatagramBatch::read(int socket, int& error)
{
    // The kernel shortens the address length to the sender's address, and the control length to
    // what it wrote.
    if (keepSenders_) {
        for (mmsghdr& message : messages_) {
            message.msg_hdr.msg_namelen = sizeof(sockaddr_storage);
        }
    }
    if (keepDestinations_) {
        for (unsigned i = 0; i < kSize; ++i) {
            messages_[i].msg_hdr.msg_controllen = controls_[i].bytes.size();
        }
    }
    const int count = ::recvmmsg(socket, messages_.data(), kSize, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    next_ = 0;
    size_ = count > 0 ? static_cast<unsigned>(count) : 0;
    drained_ = size_ < kSize;
    if (count < 0) {
        // The zero size has just set the flag, which would make the next call return without
        // reading; a failed read has to be tried again. An empty socket is no error and reports 0.
        drained_ = false;
        error = errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        return false;
    }
    for (unsigned i = 0; i < size_; ++i) {
        lengths_[i] = messages_[i].msg_len;
    }
    return size_ > 0;
}

}  // namespace Cloud::Wire::Internal
