// The local room service on its own: `roomserver [--plain-datagrams] [--log-ends]`. It prints the
// name server's addresses and serves until it is interrupted; it then prints how many links ended
// for each reason and, with datagram encryption (unless --plain-datagrams), how many encrypted
// datagrams went each way and how many were dropped for not authenticating. With --log-ends it
// writes a line to standard error for each link that ends, with its reason, as it does.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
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
    ToolArguments args(argc, argv, "[--plain-datagrams] [--log-ends]",
                       "Serves rooms on 127.0.0.1 until interrupted; prints the name server's addresses. Clients over "
                       "UDP get keys with their login and their datagrams to the master and game servers travel "
                       "encrypted and authenticated, unless --plain-datagrams. With --log-ends, each link that ends "
                       "is written to standard error with its reason.");
    const bool datagramEncryption = !args.Flag("--plain-datagrams");
    const bool logEnds = args.Flag("--log-ends");
    args.Words(0, 0);
    if (const auto exit = args.Finish()) {
        return *exit;
    }
    RoomServer::RoomService::raiseDescriptorLimit();
    RoomServer::RoomService service;
    service.setDatagramEncryption(datagramEncryption);
    if (logEnds) {
        service.logEnds([](const std::string& line) { std::fprintf(stderr, "roomserver: %s\n", line.c_str()); });
    }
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
    std::printf("%s\n", service.ends().summary().c_str());
    if (datagramEncryption) {
        // What shows that the links were in fact encrypted, for whoever ran the service to check.
        const auto counts = service.encryptedCounts();
        std::printf("encrypted datagrams sent %llu received %llu dropped %llu\n",
                    static_cast<unsigned long long>(counts.sent), static_cast<unsigned long long>(counts.received),
                    static_cast<unsigned long long>(counts.dropped));
    }
    return 0;
}
