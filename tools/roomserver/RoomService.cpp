#include "roomserver/RoomService.h"

#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "cloud/common/MemoryManagement.h"

namespace RoomServer {

using namespace Protocol;

const RoomService::Route RoomService::kRoutes[] = {
    {Role::Name, Operation::GetRegions, false, [](RoomService& s, Context& c) { s.nameServer_.listRegions(c); }},
    {Role::Name, Operation::Authenticate, false, [](RoomService& s, Context& c) { s.nameServer_.authenticate(c); }},
    {Role::Master, Operation::Authenticate, false, [](RoomService& s, Context& c) { s.masterServer_.authenticate(c); }},
    {Role::Master, Operation::JoinLobby, true, [](RoomService& s, Context& c) { s.masterServer_.joinLobby(c); }},
    {Role::Master, Operation::LeaveLobby, true, [](RoomService& s, Context& c) { s.masterServer_.leaveLobby(c); }},
    {Role::Master, Operation::CreateRoom, true, [](RoomService& s, Context& c) { s.masterServer_.reserveRoom(c); }},
    {Role::Master, Operation::JoinRoom, true, [](RoomService& s, Context& c) { s.masterServer_.reserveRoom(c); }},
    {Role::Game, Operation::Authenticate, false, [](RoomService& s, Context& c) { s.gameServer_.authenticate(c); }},
    {Role::Game, Operation::CreateRoom, true, [](RoomService& s, Context& c) { s.gameServer_.createRoom(c); }},
    {Role::Game, Operation::JoinRoom, true, [](RoomService& s, Context& c) { s.gameServer_.joinRoom(c); }},
    {Role::Game, Operation::RaiseEvent, true, [](RoomService& s, Context& c) { s.gameServer_.raiseEvent(c); }},
    {Role::Game, Operation::SetProperties, true, [](RoomService& s, Context& c) { s.gameServer_.setProperties(c); }},
    {Role::Game, Operation::LeaveRoom, true, [](RoomService& s, Context& c) { s.gameServer_.leaveRoom(c); }},
};

namespace {

// The master and game servers listen on the two ports above the name server's, so that a host
// opens one short range in a firewall; with free ports each takes its own.
Listening listeningOf(const Listening& name, uint16_t above)
{
    return name.at(name.port == 0 ? 0 : static_cast<uint16_t>(name.port + above));
}

}  // namespace

RoomService::RoomService(const Cloud::Platform::TickClock& clock, const Listening& listening)
    : places_(clock),
      unreadBound_(clock),
      name_(
          clock, places_, readBudget_, unreadBound_,
          [this](ClientLink& link, const uint8_t* bytes, size_t length) { handle(Role::Name, link, bytes, length); },
          [this](ClientLink& link) { forget(link); }, listeningOf(listening, 0)),
      master_(
          clock, places_, readBudget_, unreadBound_,
          [this](ClientLink& link, const uint8_t* bytes, size_t length) { handle(Role::Master, link, bytes, length); },
          [this](ClientLink& link) { forget(link); }, listeningOf(listening, 1)),
      game_(
          clock, places_, readBudget_, unreadBound_,
          [this](ClientLink& link, const uint8_t* bytes, size_t length) { handle(Role::Game, link, bytes, length); },
          [this](ClientLink& link) { forget(link); }, listeningOf(listening, 2)),
      sessions_(clock),
      time_(clock),
      secrets_(time_),
      nameServer_(sessions_, secrets_, master_),
      masterServer_(sessions_, secrets_, gameServer_, game_),
      gameServer_(sessions_, secrets_, masterServer_)
{
    name_.countEnds(ends_, "name");
    master_.countEnds(ends_, "master");
    game_.countEnds(ends_, "game");
}

RoomService::~RoomService()
{
    stop();
    if (wake_ >= 0) {
        ::close(wake_);
    }
}

void RoomService::setDatagramFilter(const ServerPort::DatagramFilter& filter)
{
    for (ServerPort* server : {&name_, &master_, &game_}) {
        server->setDatagramFilter(filter);
    }
}

void RoomService::raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool RoomService::valid() const
{
    return name_.valid() && master_.valid() && game_.valid();
}

ServerPort& RoomService::port(Role role)
{
    return role == Role::Name ? name_ : role == Role::Master ? master_ : game_;
}

const ServerPort& RoomService::port(Role role) const
{
    return role == Role::Name ? name_ : role == Role::Master ? master_ : game_;
}

std::string RoomService::address(Role role, ClientLink::Transport transport) const
{
    return port(role).address(transport);
}

size_t RoomService::linkCount() const
{
    return name_.linkCount() + master_.linkCount() + game_.linkCount();
}

Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts RoomService::encryptedCounts() const
{
    Cloud::Wire::Internal::EnetEndpoint::EncryptedCounts counts = name_.encryptedCounts();
    counts += master_.encryptedCounts();
    counts += game_.encryptedCounts();
    return counts;
}

void RoomService::step()
{
    name_.step();
    master_.step();
    game_.step();
    releaseHeld();
    masterServer_.sendUpdates();
    keepTime();
}

void RoomService::start()
{
    if (running_.exchange(true)) {
        return;
    }
    uint64_t stops = 0;
    if (::read(wake_, &stops, sizeof stops) < 0) {
        // Nothing to drain: the service was not stopped before.
    }
    thread_ = std::thread([this] {
        auto nextStep = std::chrono::steady_clock::now();
        size_t part = 0;
        while (running_.load()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextStep) {
                step(part);
                part = (part + 1) % kSweepParts;
                nextStep = now + (idle() ? kIdleStepPeriod : kStepPeriod);
            } else {
                relay();
            }
            if (!idle()) {
                nextStep = std::min(nextStep, now + kStepPeriod);
                std::this_thread::sleep_for(kRelayPause);
            }
            awaitWork(nextStep);
        }
    });
}

void RoomService::step(size_t part)
{
    name_.step(part, kSweepParts, arrivals_[0]);
    master_.step(part, kSweepParts, arrivals_[1]);
    game_.step(part, kSweepParts, arrivals_[2]);
    releaseHeld();
    if (part == 0) {
        masterServer_.sendUpdates();
    }
    giveMemoryBack();
    keepTime();
}

void RoomService::keepTime()
{
    // Read often, so that no wrap of the tick clock goes by unseen.
    time_.now();
}

void RoomService::relay()
{
    name_.relay(arrivals_[0]);
    master_.relay(arrivals_[1]);
    game_.relay(arrivals_[2]);
}

bool RoomService::idle() const
{
    return name_.idle() && master_.idle() && game_.idle() && !sessions_.holding() && !masterServer_.updatesPending();
}

void RoomService::awaitWork(std::chrono::steady_clock::time_point until)
{
    const std::array<const ServerPort*, 3> ports{&name_, &master_, &game_};
    std::array<pollfd, 2 * ports.size() + 1> handles{};
    for (size_t i = 0; i < ports.size(); ++i) {
        handles[2 * i] = {ports[i]->datagramHandle(), POLLIN, 0};
        handles[2 * i + 1] = {ports[i]->streamHandle(), POLLIN, 0};
    }
    handles.back() = {wake_, POLLIN, 0};
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const bool polled =
        ::poll(handles.data(), handles.size(), static_cast<int>(std::max<int64_t>(wait.count(), 0))) >= 0;
    // A failed wait (a signal) reads everything rather than miss what came.
    for (size_t i = 0; i < ports.size(); ++i) {
        arrivals_[i] = {!polled || handles[2 * i].revents != 0, !polled || handles[2 * i + 1].revents != 0};
    }
}

void RoomService::giveMemoryBack()
{
    // Links come and go by the thousand under a flood of connects; what they took is returned to
    // the system once many have gone, or half of them, rather than kept for the next flood: the
    // blocks of the last links of a crowd are spread over all the memory the crowd took.
    const size_t links = linkCount();
    linksAtTrim_ = std::max(linksAtTrim_, links);
    const size_t gone = linksAtTrim_ - links;
    if (gone >= kLinksBeforeTrim || (gone > 0 && 2 * gone >= linksAtTrim_)) {
        // The pools' chunks that no block uses any more go back to the heap first.
        Cloud::Common::MemoryManagement::trim();
        ::malloc_trim(0);
        linksAtTrim_ = links;
    }
}

void RoomService::stop()
{
    running_.store(false);
    const uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) != sizeof one) {
        // The thread then stops at its next step.
    }
    if (thread_.joinable()) {
        thread_.join();
        // Its clients learn that it stopped, rather than their links falling silent.
        for (ServerPort* server : {&name_, &master_, &game_}) {
            server->endAll(LinkEnd::ServiceStopped);
        }
    }
}

void RoomService::handle(Role role, ClientLink& link, const uint8_t* bytes, size_t length)
{
    Session& session = sessions_.of(link);
    sessions_.charge(&session);
    // The budgets are spent before the request is read, so that a client beyond them costs no
    // more than keeping its request, or its refusal, which is read only as far as the
    // operation's code.
    switch (sessions_.admit(link, session, role, bytes, length)) {
    case Sessions::Admission::Serve:
        serve(role, link, session, bytes, length);
        settle(link);
        break;
    case Sessions::Admission::Held: break;
    case Sessions::Admission::Refused:
        if (const std::optional<Request> refused = RequestCodec::decodeCode(bytes, length, session.cipher())) {
            Context context{role, link, session, refused->operation, refused->encrypted};
            sessions_.refuse(context, ReturnCode::LimitReached, u"too many requests");
        }
        break;
    }
    sessions_.charge(nullptr);
}

void RoomService::releaseHeld()
{
    sessions_.releaseHeld([this](Role role, ClientLink& link, Session& session, const Bytes& request) {
        sessions_.charge(&session);
        serve(role, link, session, request.data(), request.size());
        sessions_.charge(nullptr);
        settle(link);
    });
}

void RoomService::settle(ClientLink& link)
{
    const Session* session = sessions_.find(link);
    if (session == nullptr) {
        return;
    }
    if (session->authenticated) {
        link.markLoggedIn();
    }
    using Standing = LinkPlaces::Standing;
    if (const Room* room = session->room; room != nullptr && room->started()) {
        // The player who waited alone for its guest plays from now on as well.
        for (const Room::Player& player : room->players()) {
            places_.settle(*player.link, Standing::Playing);
        }
        return;
    }
    places_.settle(link, session->room != nullptr  ? Standing::WaitingInRoom
                         : !session->authenticated ? Standing::Talking
                         : session->inLobby        ? Standing::InLobby
                                                   : Standing::LoggedIn);
}

void RoomService::serve(Role role, ClientLink& link, Session& session, const uint8_t* bytes, size_t length)
{
    // A message that does not read is dropped, as the client drops one of ours that does not.
    const std::optional<Request> request =
        RequestCodec::decode(bytes, length, session.cipher(), ClientLimit::Properties);
    if (!request) {
        return;
    }
    // Only a player's changes can reach a room; one that has not logged in is refused below.
    if (role == Role::Game && request->operation.getOperationCode() == Operation::SetProperties &&
        session.authenticated) {
        Sessions::chargeProperties(session, length);
    }
    Context context{role, link, session, request->operation, request->encrypted};
    if (request->tableTooLarge) {
        sessions_.refuse(context, ReturnCode::LimitReached, u"too many properties");
        return;
    }
    if (request->internal) {
        sessions_.exchangeKeys(context);
        return;
    }
    for (const Route& route : kRoutes) {
        if (route.role == role && route.code == request->operation.getOperationCode()) {
            if (route.needsAuthentication && !session.authenticated) {
                sessions_.refuse(context, ReturnCode::NotAuthenticated, u"authenticate first");
            } else {
                route.handler(*this, context);
            }
            return;
        }
    }
    sessions_.refuse(context, ReturnCode::UnknownOperation, u"operation not served here");
}

void RoomService::forget(ClientLink& link)
{
    masterServer_.forget(link);
    gameServer_.forget(link);
}

}  // namespace RoomServer
