#pragma once

// Clients of the local room service from loopback addresses of the benchmark's choosing: TCP
// connections that sent their init request and say nothing more, and a crowd of one process that
// holds as many connections as it may and opens each again as soon as the service ends it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServiceAddress.h"
#include "tools/roomserver/LoopbackLinks.h"

namespace bench {

inline uint16_t PortOf(const std::string& address)
{
    return static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
}

// Connections from the address (host order) to the service's address (ServiceAddress) and port, each past its init
// request; those the service refused are closed again by it.
inline std::vector<int> IdleStreams(uint32_t source, uint16_t port, size_t count)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(source);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(ServiceAddress());
    server.sin_port = htons(port);
    const uint8_t init[] = {0xFB, 0, 0, 0, 8, 0, 1, 0xF3};
    std::vector<int> streams;
    for (size_t i = 0; i < count; ++i) {
        const int stream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(stream, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        if (::connect(stream, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0 &&
            ::send(stream, init, sizeof init, MSG_NOSIGNAL) == sizeof init) {
            streams.push_back(stream);
        } else {
            ::close(stream);
        }
    }
    return streams;
}

// One local process that holds as many connections to the service as it is given and opens each
// again as soon as the service ends it: TCP connections spread over the three servers and
// reliable-UDP links to the game server, from the given loopback addresses in turn, each sending a
// keep-alive every three seconds. Each TCP connection sends its server's greeting once connected
// (an init request, and whatever else the benchmark wants said: a login, a lobby to join); each UDP
// link that opens sends the given message, when any (a login). A TCP connection is open again as
// soon as the service closes it; a UDP link once the service disconnects it, or its keep-alive goes
// unanswered for a second, or it has not opened within two.
class HoldingCrowd {
public:
    using Bytes = std::vector<uint8_t>;
    // What the crowd's TCP connection of that index says first, told how many connections the crowd
    // opened before it: for a crowd whose connections each say something of their own.
    using Greeter = std::function<Bytes(size_t stream, uint64_t opened)>;

    // `servers`: the TCP ports of the name, master and game servers and what each connection to
    // them says first; `gameUdp`: the game server's UDP port.
    // `opensPerSecond`: how many TCP connections it opens a second at most, as a crowd does that
    // wants each to get somewhere; 0, as fast as it can. `reopens`: whether a TCP connection the
    // service ends is opened again; a crowd that only sits where it got leaves it closed.
    HoldingCrowd(const std::array<std::pair<uint16_t, Bytes>, 3>& servers, uint16_t gameUdp,
                 std::vector<uint32_t> sources, size_t streams, size_t links, Bytes linkGreeting, Greeter greeter = {},
                 double opensPerSecond = 0, bool reopens = true)
        : servers_(servers),
          gameUdp_(gameUdp),
          sources_(std::move(sources)),
          streams_(streams),
          links_(links),
          linkGreeting_(std::move(linkGreeting)),
          greeter_(std::move(greeter)),
          opensPerSecond_(opensPerSecond),
          reopens_(reopens)
    {
        holdingStreams_ = std::jthread([this](std::stop_token stop) { HoldStreams(stop); });
        holdingLinks_ = std::jthread([this](std::stop_token stop) { HoldLinks(stop); });
    }
    ~HoldingCrowd()
    {
        holdingStreams_.request_stop();
        holdingLinks_.request_stop();
        holdingStreams_.join();
        holdingLinks_.join();
    }
    HoldingCrowd(const HoldingCrowd&) = delete;
    HoldingCrowd& operator=(const HoldingCrowd&) = delete;

    // How many TCP connections and UDP links the service answered and has not ended.
    size_t streamsHeld() const { return streamsHeld_.load(); }
    size_t linksHeld() const { return linksHeld_.load(); }
    // How many times a connection or link was opened again.
    int64_t reopened() const { return reopened_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kKeepAlive = std::chrono::seconds(3);
    static constexpr auto kUnanswered = std::chrono::seconds(1);
    static constexpr auto kOpening = std::chrono::seconds(2);

    struct Stream {
        int socket = -1;
        bool connected = false;
        bool answered = false;
        Clock::time_point nextPing;
    };

    struct Link {
        std::unique_ptr<RoomServer::Testing::LoopbackLink> link;
        Clock::time_point opened;
        Clock::time_point pinged;
        size_t heardAtPing = 0;
        bool greeted = false;
    };

    uint32_t SourceOf(size_t i) const { return sources_[i % sources_.size()]; }

    void Open(int events, size_t i)
    {
        Stream& stream = streams_[i];  // fresh: never opened, or cleared when it was closed
        stream.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int late = 1;
        ::setsockopt(stream.socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &late, sizeof late);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(SourceOf(i));
        ::bind(stream.socket, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(ServiceAddress());
        server.sin_port = htons(servers_[i % servers_.size()].first);
        ::connect(stream.socket, reinterpret_cast<const sockaddr*>(&server), sizeof server);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        event.data.u64 = i;
        ::epoll_ctl(events, EPOLL_CTL_ADD, stream.socket, &event);
    }

    void Reopen(int events, size_t i)
    {
        if (streams_[i].answered) --streamsHeld_;
        ::close(streams_[i].socket);
        streams_[i] = Stream{};
        if (!reopens_) return;
        ++reopened_;
        toOpen_.push_back(i);
        OpenWhatThePaceAllows(events);
    }

    void OpenWhatThePaceAllows(int events)
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - pacedFrom_).count();
        while (!toOpen_.empty() && (opensPerSecond_ <= 0 || static_cast<double>(paced_) < opensPerSecond_ * seconds)) {
            Open(events, toOpen_.front());
            toOpen_.pop_front();
            ++paced_;
        }
    }

    void Take(int events, const epoll_event& event)
    {
        const size_t i = event.data.u64;
        Stream& stream = streams_[i];
        if ((event.events & EPOLLERR) != 0 || ((event.events & EPOLLHUP) != 0 && !stream.connected)) {
            Reopen(events, i);
            return;
        }
        if ((event.events & EPOLLOUT) != 0 && !stream.connected) {
            stream.connected = true;
            stream.nextPing = Clock::now() + kKeepAlive;
            const size_t server = i % servers_.size();
            const Bytes greeting = greeter_ ? greeter_(i, opened_++) : servers_[server].second;
            ::send(stream.socket, greeting.data(), greeting.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            epoll_event readable{};
            readable.events = EPOLLIN | EPOLLRDHUP;
            readable.data.u64 = i;
            ::epoll_ctl(events, EPOLL_CTL_MOD, stream.socket, &readable);
        }
        // What came before the service closed the connection is read first: its answer counts.
        if ((event.events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)) != 0) {
            uint8_t drain[4096];
            ssize_t read = 0;
            while ((read = ::recv(stream.socket, drain, sizeof drain, MSG_DONTWAIT)) > 0) {
                if (!stream.answered) {
                    stream.answered = true;
                    ++streamsHeld_;
                }
            }
            if (read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) Reopen(events, i);
        }
    }

    void HoldStreams(const std::stop_token& stop)
    {
        const int events = ::epoll_create1(EPOLL_CLOEXEC);
        pacedFrom_ = Clock::now();
        for (size_t i = 0; i < streams_.size(); ++i) toOpen_.push_back(i);
        OpenWhatThePaceAllows(events);
        std::array<epoll_event, 512> ready{};
        auto nextPings = Clock::now();
        while (!stop.stop_requested()) {
            const int count = ::epoll_wait(events, ready.data(), static_cast<int>(ready.size()), 10);
            for (int e = 0; e < count; ++e) Take(events, ready[static_cast<size_t>(e)]);
            OpenWhatThePaceAllows(events);
            if (Clock::now() < nextPings) continue;
            nextPings = Clock::now() + std::chrono::milliseconds(100);
            const uint8_t ping[] = {0xF0, 0, 0, 0, 0};
            for (Stream& stream : streams_) {
                if (stream.connected && Clock::now() >= stream.nextPing) {
                    ::send(stream.socket, ping, sizeof ping, MSG_NOSIGNAL | MSG_DONTWAIT);
                    stream.nextPing += kKeepAlive;
                }
            }
        }
        for (const Stream& stream : streams_) ::close(stream.socket);
        ::close(events);
    }

    void OpenLink(size_t i)
    {
        Link& link = links_[i];
        if (link.link && link.link->initAnswered()) --linksHeld_;
        if (link.link) ++reopened_;
        link = Link{};
        link.link = std::make_unique<RoomServer::Testing::LoopbackLink>(SourceOf(i), ServiceAddress(), gameUdp_);
        link.opened = Clock::now();
    }

    void Keep(size_t i, Clock::time_point now)
    {
        using Stage = RoomServer::Testing::LoopbackLink::Stage;
        Link& held = links_[i];
        RoomServer::Testing::LoopbackLink& link = *held.link;
        const bool answered = link.initAnswered();
        link.receive();
        if (!answered && link.initAnswered()) ++linksHeld_;
        const bool unanswered =
            held.pinged > held.opened && now - held.pinged > kUnanswered && link.heard() == held.heardAtPing;
        if (link.disconnected() || unanswered || (!link.initAnswered() && now - held.opened > kOpening)) {
            OpenLink(i);
            return;
        }
        if (link.stage() < Stage::Answered) {
            link.advance(Stage::Answered);
            return;
        }
        if (!held.greeted && !linkGreeting_.empty()) {
            link.sendMessage(2, linkGreeting_);
            held.greeted = true;
        }
        if (now - std::max(held.pinged, held.opened) >= kKeepAlive) {
            link.keepAlive();
            held.pinged = now;
            held.heardAtPing = link.heard();
        }
    }

    void HoldLinks(const std::stop_token& stop)
    {
        for (size_t i = 0; i < links_.size(); ++i) OpenLink(i);
        while (!stop.stop_requested()) {
            const auto now = Clock::now();
            for (size_t i = 0; i < links_.size(); ++i) Keep(i, now);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::array<std::pair<uint16_t, Bytes>, 3> servers_;
    uint16_t gameUdp_;
    std::vector<uint32_t> sources_;
    std::vector<Stream> streams_;
    std::vector<Link> links_;
    Bytes linkGreeting_;
    Greeter greeter_;
    double opensPerSecond_;
    bool reopens_;
    std::deque<size_t> toOpen_;  // streams waiting for the pace to open them
    Clock::time_point pacedFrom_;
    uint64_t paced_ = 0;
    uint64_t opened_ = 0;
    std::atomic<size_t> streamsHeld_{0};
    std::atomic<size_t> linksHeld_{0};
    std::atomic<int64_t> reopened_{0};
    // Last: stopped before what they use goes.
    std::jthread holdingStreams_;
    std::jthread holdingLinks_;
};

}  // namespace bench
