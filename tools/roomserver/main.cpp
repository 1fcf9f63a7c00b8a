// The room service on its own: `roomserver [--listen ADDRESS] [--port PORT] [--announce HOST]
// [--plain-datagrams] [--log-ends]`. It prints the name server's addresses and the line a player
// writes into "RoomService.txt" to reach it, and serves until it is interrupted; it then prints
// how many links ended for each reason and, with datagram encryption (unless --plain-datagrams), how many encrypted
// datagrams went each way and how many were dropped for not authenticating. With --log-ends it
// writes a line to standard error for each link that ends, with its reason, as it does.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "ToolArguments.h"
#include "roomserver/RoomService.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// Reads --listen, --port and --announce; a mistake is noted in `args`.
RoomServer::Listening readListening(ToolArguments& args)
{
    RoomServer::Listening listening;
    if (const auto address = args.Value("--listen")) {
        if (const auto parsed = RoomServer::parseDottedAddress(*address)) {
            listening.address = *parsed;
        } else {
            args.Mistake("--listen needs an IPv4 address such as 192.168.1.20, or 0.0.0.0 for every address");
        }
    }
    // The master and game servers take the two ports above the name server's.
    listening.port = static_cast<uint16_t>(args.Integer("--port", 1, 65533, 0));
    if (const auto host = args.Value("--announce")) {
        if (RoomServer::announceable(*host)) {
            listening.announce = *host;
        } else {
            args.Mistake("--announce needs a host name or an IPv4 address, without a port");
        }
    }
    return listening;
}

}  // namespace

int main(int argc, char** argv)
{
    ToolArguments args(argc, argv,
                       "[--listen ADDRESS] [--port PORT] [--announce HOST] [--plain-datagrams] [--log-ends]",
                       "Serves rooms until interrupted, on 127.0.0.1 or on the IPv4 address given with --listen "
                       "(0.0.0.0: every address of this machine); prints the name server's addresses and the line to "
                       "write into RoomService.txt. --port gives the name server's port over UDP and TCP, the master "
                       "and game servers taking the two above it; without it every port is chosen free. Clients are "
                       "handed the servers at the address they reached the service on, or at the host given with "
                       "--announce (for a router's forwarded address). Clients over "
                       "UDP get keys with their login and their datagrams to the master and game servers travel "
                       "encrypted and authenticated, unless --plain-datagrams. With --log-ends, each link that ends "
                       "is written to standard error with its reason.");
    const bool datagramEncryption = !args.Flag("--plain-datagrams");
    const bool logEnds = args.Flag("--log-ends");
    const RoomServer::Listening listening = readListening(args);
    args.Words(0, 0);
    if (const auto exit = args.Finish()) {
        return *exit;
    }
    RoomServer::RoomService::raiseDescriptorLimit();
    RoomServer::RoomService service(Cloud::Platform::TickClock::system(), listening);
    service.setDatagramEncryption(datagramEncryption);
    if (logEnds) {
        service.logEnds([](const std::string& line) { std::fprintf(stderr, "roomserver: %s\n", line.c_str()); });
    }
    if (!service.valid()) {
        const std::string where =
            RoomServer::dottedAddress(listening.address) +
            (listening.port == 0 ? std::string() : " from port " + std::to_string(listening.port));
        std::fprintf(stderr,
                     "roomserver: could not open the ports on %s (is the address this machine's, and are the "
                     "ports free?)\n",
                     where.c_str());
        return 1;
    }
    using Transport = RoomServer::ClientLink::Transport;
    std::printf("name server udp %s\nname server tcp %s\n",
                service.address(RoomServer::RoomService::Role::Name, Transport::Udp).c_str(),
                service.address(RoomServer::RoomService::Role::Name, Transport::Tcp).c_str());
    // The game reaches the name server over UDP, and with --port it has that port over TCP too.
    const std::string name = service.address(RoomServer::RoomService::Role::Name, Transport::Udp);
    const std::string port = name.substr(name.rfind(':') + 1);
    for (const std::string& host : RoomServer::hostsToWrite(listening)) {
        std::printf("RoomService.txt: name_server = %s:%s\n", host.c_str(), port.c_str());
    }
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
