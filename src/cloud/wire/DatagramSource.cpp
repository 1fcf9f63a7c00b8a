/*
 * Fills in an IP_PKTINFO control message that names the local address a datagram leaves from, or
 * removes the control from the message.
 */
#include "cloud/wire/DatagramSource.h"

#include <cstring>

namespace Cloud::Wire::Internal {

void DatagramSource::apply(msghdr& message, uint32_t from)
{
    if (from == INADDR_ANY) {
        message.msg_control = nullptr;
        message.msg_controllen = 0;
        return;
    }
    // The message only points at this object's bytes, so the object must stay alive and unchanged
    // until the send is done. The length is set first because CMSG_FIRSTHDR checks it.
    message.msg_control = bytes_.data();
    message.msg_controllen = bytes_.size();
    cmsghdr* control = CMSG_FIRSTHDR(&message);
    control->cmsg_level = IPPROTO_IP;
    control->cmsg_type = IP_PKTINFO;
    control->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo information{};
    information.ipi_spec_dst.s_addr = htonl(from);
    std::memcpy(CMSG_DATA(control), &information, sizeof information);
}

}  // namespace Cloud::Wire::Internal
