// The local room service on its own: `roomserver [--plain-datagrams]`. It prints the name
// server's addresses and serves until it is interrupted; with datagram encryption (unless
// --plain-datagrams) it then prints how many encrypted datagrams went each way and how many were
// dropped for not authenticating.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "roomserver/RoomService.h"
#include "ToolArguments.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    ToolArguments args(argc, argv, "[--plain-datagrams]",
                       "Serves rooms on 127.0.0.1 until interrupted; prints the name server's addresses. Clients over "
                       "UDP get keys with their login and their datagrams to the master and game servers travel "
                       "encrypted and authenticated, unless --plain-datagrams.");
    const bool datagramEncryption = !args.Flag("--plain-datagrams");
    args.Words(0, 0);
    if (const auto exit = args.Finish()) {
        return *exit;
    }
    RoomServer::RoomService::raiseDescriptorLimit();
    RoomServer::RoomService service;
    service.setDatagramEncryption(datagramEncryption);
    if (!service.valid()) {
        std::fprintf(stderr, "roomserver: could not open the ports on 127.0.0.1\n");
        return 1;
    }
    using Transport = RoomServer::ClientLink::Transport;
    std::printf("name server udp %s\nname server tcp %s\n", service.address(RoomServer::RoomService::Role::Name, Transport::Udp).c_str(),
                service.address(RoomServer::RoomService::Role::Name, Transport::Tcp).c_str());
    std::fflush(stdout);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    service.start();
    while (stopRequested == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    service.stop();
    if (datagramEncryption) {
        // What shows that the links were in fact encrypted, for whoever ran the service to check.
        const auto counts = service.encryptedCounts();
        std::printf("encrypted datagrams sent %llu received %llu dropped %llu\n",
                    static_cast<unsigned long long>(counts.sent), static_cast<unsigned long long>(counts.received),
                    static_cast<unsigned long long>(counts.dropped));
    }
    return 0;
}
