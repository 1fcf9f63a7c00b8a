#include "roomserver/RoomService.h"

#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_set>
#include <vector>

#include "cloud/common/Dictionary.h"
#include "cloud/common/UTF8String.h"
#include "cloud/platform/Crypto.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/EventData.h"

namespace RoomServer {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Wire::EventData;
using Cloud::Wire::OperationRequest;
using Cloud::Wire::OperationResponse;
using Cloud::Wire::Parameters;

namespace {

namespace Operation {
inline constexpr uint8_t KeyExchange = 0;
inline constexpr uint8_t GetRegions = 220;
inline constexpr uint8_t JoinRoom = 226;
inline constexpr uint8_t CreateRoom = 227;
inline constexpr uint8_t LeaveLobby = 228;
inline constexpr uint8_t JoinLobby = 229;
inline constexpr uint8_t Authenticate = 230;
inline constexpr uint8_t SetProperties = 252;
inline constexpr uint8_t RaiseEvent = 253;
inline constexpr uint8_t LeaveRoom = 254;
}  // namespace Operation

namespace Event {
inline constexpr uint8_t RoomListUpdate = 229;
inline constexpr uint8_t RoomList = 230;
inline constexpr uint8_t PropertiesChanged = 253;
inline constexpr uint8_t Leave = 254;
inline constexpr uint8_t Join = 255;
}  // namespace Event

namespace Key {
inline constexpr uint8_t PublicKey = 1;
inline constexpr uint8_t EncryptionData = 192;
inline constexpr uint8_t Region = 210;
inline constexpr uint8_t JoinMode = 215;
inline constexpr uint8_t Secret = 221;
inline constexpr uint8_t RoomList = 222;
inline constexpr uint8_t ApplicationID = 224;
inline constexpr uint8_t Address = 230;
inline constexpr uint8_t ExpectedProperties = 231;
inline constexpr uint8_t EventCode = 244;
inline constexpr uint8_t Content = 245;
inline constexpr uint8_t ReceiverGroup = 246;
inline constexpr uint8_t RoomProperties = 248;
inline constexpr uint8_t PlayerProperties = 249;
inline constexpr uint8_t Properties = 251;
inline constexpr uint8_t Removed = 251;
inline constexpr uint8_t Numbers = 252;
inline constexpr uint8_t Target = 253;
inline constexpr uint8_t Number = 254;
inline constexpr uint8_t RoomName = 255;
}  // namespace Key

constexpr uint8_t kCreateIfMissing = 1;
constexpr uint8_t kReceiversAll = 1;
constexpr uint8_t kReceiversMasterClient = 2;
// Event codes from here on are the service's own: a player raising one could pass for the service.
constexpr uint8_t kFirstServiceEventCode = 200;
constexpr size_t kSecretBytes = 16;
// The encryption mode of an authentication answer that hands out datagram keys.
constexpr uint8_t kEncryptionModeDatagram = 10;
// A client that is still there is heard from at least every two seconds (its keep-alive, resent
// when lost); a link silent for this long has lost its client, who may log in again in its place
// before the link times out.
constexpr uint32_t kGoneSilent = 5000;

// A copy of the parameter when it is there with the kind T.
template <typename T>
std::optional<T> parameter(const OperationRequest& request, uint8_t key)
{
    const ValueObject<T> typed(Cloud::Wire::parameterOrNull(request.getParameters(), key));
    const T* data = typed.getDataAddress();
    return data != nullptr ? std::optional<T>(*data) : std::nullopt;
}

// The table where it lies in the request, when the parameter is there as one: a player's table
// may hold a thousand entries, each copy of which costs more than the rest of its request.
const Hashtable* tableIn(const OperationRequest& request, uint8_t key)
{
    const Object* value = request.getParameters().getValue(key);
    return value != nullptr && value->getType() == Cloud::Common::TypeCode::HASHTABLE && value->getDimensions() == 0
               ? static_cast<const Hashtable*>(value->getData())
               : nullptr;
}

std::vector<int> intArray(const Object& value)
{
    const ValueObject<int*> array(value);
    const int* data = array.getDataAddress();
    return data != nullptr ? std::vector<int>(data, data + array.getElementCount()) : std::vector<int>();
}

ValueObject<int*> intArrayObject(std::vector<int> numbers)
{
    return ValueObject<int*>(numbers.data(), static_cast<int>(numbers.size()));
}

std::u16string keyOf(const JString& name)
{
    return std::u16string(name.cstr(), name.length());
}

}  // namespace

const RoomService::Route RoomService::kRoutes[] = {
    {Role::Name, Operation::GetRegions, false, &RoomService::listRegions},
    {Role::Name, Operation::Authenticate, false, &RoomService::authenticate},
    {Role::Master, Operation::Authenticate, false, &RoomService::authenticate},
    {Role::Master, Operation::JoinLobby, true, &RoomService::joinLobby},
    {Role::Master, Operation::LeaveLobby, true, &RoomService::leaveLobby},
    {Role::Master, Operation::CreateRoom, true, &RoomService::reserveRoom},
    {Role::Master, Operation::JoinRoom, true, &RoomService::reserveRoom},
    {Role::Game, Operation::Authenticate, false, &RoomService::authenticate},
    {Role::Game, Operation::CreateRoom, true, &RoomService::createRoom},
    {Role::Game, Operation::JoinRoom, true, &RoomService::joinRoom},
    {Role::Game, Operation::RaiseEvent, true, &RoomService::raiseEvent},
    {Role::Game, Operation::SetProperties, true, &RoomService::setProperties},
    {Role::Game, Operation::LeaveRoom, true, &RoomService::leaveRoom},
};

RoomService::RoomService(const Cloud::Platform::TickClock& clock)
    : clock_(clock),
      name_(clock, [this](ClientLink& link, const uint8_t* bytes, size_t length) { handle(Role::Name, link, bytes, length); },
            [this](ClientLink& link) { forget(link); }),
      master_(clock, [this](ClientLink& link, const uint8_t* bytes, size_t length) { handle(Role::Master, link, bytes, length); },
              [this](ClientLink& link) { forget(link); }),
      game_(clock, [this](ClientLink& link, const uint8_t* bytes, size_t length) { handle(Role::Game, link, bytes, length); },
            [this](ClientLink& link) { forget(link); })
{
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
    expireSecrets();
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
    expireSecrets();
    giveMemoryBack();
}

void RoomService::relay()
{
    name_.relay(arrivals_[0]);
    master_.relay(arrivals_[1]);
    game_.relay(arrivals_[2]);
}

bool RoomService::idle() const
{
    return name_.idle() && master_.idle() && game_.idle();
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
    const bool polled = ::poll(handles.data(), handles.size(), static_cast<int>(std::max<int64_t>(wait.count(), 0))) >= 0;
    // A failed wait (a signal) reads everything rather than miss what came.
    for (size_t i = 0; i < ports.size(); ++i) {
        arrivals_[i] = {!polled || handles[2 * i].revents != 0, !polled || handles[2 * i + 1].revents != 0};
    }
}

void RoomService::giveMemoryBack()
{
    // Links come and go by the thousand under a flood of connects; what they took is returned to
    // the system once many have gone, rather than kept for the next flood.
    const size_t links = linkCount();
    linksAtTrim_ = std::max(linksAtTrim_, links);
    if (linksAtTrim_ - links >= kLinksBeforeTrim) {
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
    }
}

void RoomService::handle(Role role, ClientLink& link, const uint8_t* bytes, size_t length)
{
    Session& session = sessions_[&link];
    payer_ = &session;
    serve(role, link, session, bytes, length);
    payer_ = nullptr;
}

void RoomService::serve(Role role, ClientLink& link, Session& session, const uint8_t* bytes, size_t length)
{
    // The budgets are spent before the request is read, so that a client beyond them costs no
    // more than its refusals, which are read only as far as the operation's code.
    if (!spendRequest(session, length)) {
        if (const std::optional<Request> refused = RequestCodec::decodeCode(bytes, length, session.cipher())) {
            Context context{role, link, session, refused->operation, refused->encrypted};
            refuse(context, ReturnCode::LimitReached, u"too many requests");
        }
        return;
    }
    // A message that does not read is dropped, as the client drops one of ours that does not.
    const std::optional<Request> request =
        RequestCodec::decode(bytes, length, session.cipher(), ClientLimit::Properties);
    if (!request) {
        return;
    }
    Context context{role, link, session, request->operation, request->encrypted};
    if (request->tableTooLarge) {
        refuse(context, ReturnCode::LimitReached, u"too many properties");
        return;
    }
    if (request->internal) {
        exchangeKeys(context);
        return;
    }
    for (const Route& route : kRoutes) {
        if (route.role == role && route.code == request->operation.getOperationCode()) {
            if (route.needsAuthentication && !session.authenticated) {
                refuse(context, ReturnCode::NotAuthenticated, u"authenticate first");
            } else {
                (this->*route.handler)(context);
            }
            return;
        }
    }
    refuse(context, ReturnCode::UnknownOperation, u"operation not served here");
}

void RoomService::sendTo(ClientLink& link, const Bytes& message)
{
    link.send(message);
    if (payer_ != nullptr) {
        payer_->bytes -= static_cast<double>(message.size());
    }
}

void RoomService::forget(ClientLink& link)
{
    const auto found = sessions_.find(&link);
    if (found == sessions_.end()) {
        return;
    }
    removePlayer(found->second);
    sessions_.erase(found);
}

void RoomService::respond(Context& context, OperationResponse response)
{
    // An encrypted request is answered encrypted, so the secret of an authentication never
    // travels in the clear when the client asked for privacy.
    const Cloud::Wire::Internal::PayloadCipher* cipher = context.encrypted ? context.session.cipher() : nullptr;
    sendTo(context.link, RequestCodec::encodeResponse(response, false, cipher));
}

void RoomService::refuse(Context& context, int16_t returnCode, const char16_t* message)
{
    OperationResponse response(context.request.getOperationCode(), returnCode);
    response.setDebugMessage(message);
    respond(context, response);
}

bool RoomService::spendRequest(Session& session, size_t length)
{
    const uint32_t now = clock_.now();
    if (session.lastRequest != 0) {
        const double elapsed = static_cast<double>(now - session.lastRequest) / 1000.0;
        session.requests = std::min(ClientLimit::RequestBurst, session.requests + elapsed * ClientLimit::RequestsPerSecond);
        session.bytes = std::min(ClientLimit::ByteBurst, session.bytes + elapsed * ClientLimit::BytesPerSecond);
    }
    session.lastRequest = now;
    if (session.requests < 1 || session.bytes <= 0) {
        return false;
    }
    session.requests -= 1;
    session.bytes -= static_cast<double>(length);
    return true;
}

void RoomService::sendToPlayers(const Room& room, const EventData& event, const std::function<bool(const Room::Player&)>& receives)
{
    const Bytes encoded = RequestCodec::encodeEvent(event);
    for (const Room::Player& player : room.players()) {
        if (receives(player)) {
            sendTo(*player.link, encoded);
        }
    }
}

RoomService::SessionKey::~SessionKey()
{
    Cloud::Platform::Crypto::cleanse(key.data(), key.size());
}

void RoomService::exchangeKeys(Context& context)
{
    OperationResponse response(context.request.getOperationCode(), ReturnCode::Ok);
    const ValueObject<unsigned char*> clientKey(Cloud::Wire::parameterOrNull(context.request.getParameters(), Key::PublicKey));
    std::optional<Cloud::Wire::Internal::KeyExchange> side = Cloud::Wire::Internal::KeyExchange::create();
    auto agreed = std::make_unique<SessionKey>();
    if (context.request.getOperationCode() != Operation::KeyExchange || clientKey.getDataAddress() == nullptr || !side ||
        !side->deriveKey(clientKey.getDataAddress(), static_cast<size_t>(clientKey.getElementCount()), agreed->key)) {
        response = OperationResponse(context.request.getOperationCode(), ReturnCode::KeyExchangeFailed);
        response.setDebugMessage(u"no key agreed");
    } else {
        const Cloud::Wire::Internal::Payload publicValue = side->publicValue();
        response.getParameters().put(Key::PublicKey, ValueObject<const unsigned char*>(publicValue.data(), static_cast<int>(publicValue.size())));
        context.session.key = std::move(agreed);
    }
    sendTo(context.link, RequestCodec::encodeResponse(response, true, nullptr));
}

void RoomService::listRegions(Context& context)
{
    constexpr size_t kCount = std::size(kRegions);
    std::array<JString, kCount> names;
    std::array<JString, kCount> addresses;
    const JString master(master_.address(context.link.transport()).c_str());
    for (size_t i = 0; i < kCount; ++i) {
        names[i] = kRegions[i];
        addresses[i] = master;
    }
    OperationResponse response(Operation::GetRegions, ReturnCode::Ok);
    response.getParameters().put(Key::Region, ValueObject<JString*>(names.data(), kCount));
    response.getParameters().put(Key::Address, ValueObject<JString*>(addresses.data(), kCount));
    respond(context, response);
}

void RoomService::authenticate(Context& context)
{
    OperationResponse response(Operation::Authenticate, ReturnCode::Ok);
    if (const std::optional<JString> secret = parameter<JString>(context.request, Key::Secret)) {
        const std::string presented = Cloud::Common::UTF8String(*secret).cstr();
        if (secrets_.count(presented) == 0) {
            refuse(context, ReturnCode::InvalidSecret, u"the secret was not issued here");
            return;
        }
        // The secret stands for the player it was issued to: while that player plays in a room,
        // nobody else logs in to the game server with it. A player whose link went silent comes
        // back through a new one, which takes the old one's place.
        if (ClientLink* holder = context.role == Role::Game ? roomLinkWithSecret(context.link, presented) : nullptr) {
            if (holder->silence() < kGoneSilent) {
                refuse(context, ReturnCode::InvalidSecret, u"the secret belongs to a player in a room");
                return;
            }
            forget(*holder);
            holder->giveUp();
        }
        context.session.secret = presented;
        encryptWithKeysOf(context, *secret);
    } else if (context.role != Role::Name) {
        refuse(context, ReturnCode::NotAuthenticated, u"authenticate on the name server first");
        return;
    } else {
        const std::optional<JString> application = parameter<JString>(context.request, Key::ApplicationID);
        const std::optional<JString> region = parameter<JString>(context.request, Key::Region);
        if (!application || application->length() == 0) {
            refuse(context, ReturnCode::MissingParameter, u"no application id");
            return;
        }
        if (!region || std::none_of(std::begin(kRegions), std::end(kRegions), [&region](const char16_t* name) { return *region == name; })) {
            refuse(context, ReturnCode::UnknownRegion, u"no such region");
            return;
        }
        const std::string secret = issueSecret();
        response.getParameters().put(Key::Secret, ValueObject<JString>(JString(secret.c_str())));
        // The keys go only over a UDP link and only in an encrypted answer, never in the clear.
        if (datagramEncryption_ && context.link.transport() == ClientLink::Transport::Udp && context.encrypted) {
            offerDatagramKeys(secret, response);
        }
    }
    context.session.authenticated = true;
    if (context.role == Role::Name) {
        response.getParameters().put(Key::Address, ValueObject<JString>(JString(master_.address(context.link.transport()).c_str())));
    }
    respond(context, response);
}

std::string RoomService::issueSecret()
{
    std::array<uint8_t, kSecretBytes> random{};
    for (size_t filled = 0; filled < random.size();) {
        const ssize_t got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        filled += got > 0 ? static_cast<size_t>(got) : 0;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string secret;
    for (const uint8_t byte : random) {
        secret += kDigits[byte >> 4];
        secret += kDigits[byte & 15];
    }
    secrets_.emplace(secret, clock_.now());
    return secret;
}

RoomService::DatagramKeys::~DatagramKeys()
{
    Cloud::Platform::Crypto::cleanse(secret.data(), secret.size());
    Cloud::Platform::Crypto::cleanse(hmacSecret.data(), hmacSecret.size());
}

void RoomService::offerDatagramKeys(const std::string& secret, OperationResponse& response)
{
    DatagramKeys& keys = datagramKeys_[secret];
    if (!Cloud::Platform::Crypto::randomBytes(keys.secret.data(), keys.secret.size()) ||
        !Cloud::Platform::Crypto::randomBytes(keys.hmacSecret.data(), keys.hmacSecret.size())) {
        datagramKeys_.erase(secret);
        return;
    }
    Cloud::Common::Dictionary<unsigned char, Object> data;
    data.put(0, ValueObject<unsigned char>(kEncryptionModeDatagram));
    data.put(1, ValueObject<const unsigned char*>(keys.secret.data(), static_cast<int>(keys.secret.size())));
    data.put(2, ValueObject<const unsigned char*>(keys.hmacSecret.data(), static_cast<int>(keys.hmacSecret.size())));
    response.getParameters().put(Key::EncryptionData, ValueObject<Cloud::Common::Dictionary<unsigned char, Object>>(data));
}

void RoomService::encryptWithKeysOf(Context& context, const JString& secret)
{
    const auto keys = datagramKeys_.find(Cloud::Common::UTF8String(secret).cstr());
    if (keys != datagramKeys_.end()) {
        context.link.encryptDatagrams(keys->second.secret, keys->second.hmacSecret);
    }
}

void RoomService::expireSecrets()
{
    const uint32_t now = clock_.now();
    if (now - lastSecretSweep_ < kSecretSweepPeriod) {
        return;
    }
    lastSecretSweep_ = now;
    for (const auto& [link, session] : sessions_) {
        if (const auto held = secrets_.find(session.secret); held != secrets_.end()) {
            held->second = now;
        }
    }
    // The longest unused go first: those beyond the number kept, then those unused too long.
    std::vector<std::pair<uint32_t, const std::string*>> unused;
    for (const auto& [secret, lastUsed] : secrets_) {
        unused.emplace_back(now - lastUsed, &secret);
    }
    const size_t beyond = unused.size() > kMaxSecrets ? unused.size() - kMaxSecrets : 0;
    std::nth_element(unused.begin(), unused.begin() + static_cast<std::ptrdiff_t>(beyond), unused.end(),
                     std::greater<>());
    std::vector<std::string> expired;
    for (size_t i = 0; i < unused.size(); ++i) {
        if (i < beyond || unused[i].first > kSecretLifetime) {
            expired.push_back(*unused[i].second);
        }
    }
    for (const std::string& secret : expired) {
        secrets_.erase(secret);
        datagramKeys_.erase(secret);
    }
}

ClientLink* RoomService::roomLinkWithSecret(const ClientLink& link, const std::string& secret) const
{
    const auto found = std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& entry) {
        return entry.first != &link && entry.second.room && entry.second.secret == secret;
    });
    return found != sessions_.end() ? found->first : nullptr;
}

void RoomService::joinLobby(Context& context)
{
    context.session.inLobby = true;
    respond(context, OperationResponse(Operation::JoinLobby, ReturnCode::Ok));
    if (lobbyList_.empty()) {
        Hashtable list;
        list.ensureCapacity(static_cast<unsigned>(rooms_.size()));
        for (const auto& [name, room] : rooms_) {
            if (room.isVisible()) {
                list.putNew(ValueObject<JString>(room.name()), ValueObject<Hashtable>(room.listing()));  // names are unique
            }
        }
        Parameters parameters;
        parameters.put(Key::RoomList, ValueObject<Hashtable>(list));
        lobbyList_ = RequestCodec::encodeEvent(EventData(Event::RoomList, parameters));
    }
    sendTo(context.link, lobbyList_);
}

void RoomService::leaveLobby(Context& context)
{
    context.session.inLobby = false;
    respond(context, OperationResponse(Operation::LeaveLobby, ReturnCode::Ok));
}

void RoomService::reserveRoom(Context& context)
{
    // The master server only checks that the room can be made or joined and sends the client on
    // to the game server, where the room lives.
    const uint8_t code = context.request.getOperationCode();
    JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    const bool creates = code == Operation::CreateRoom ||
                         (parameter<unsigned char>(context.request, Key::JoinMode) == kCreateIfMissing && findRoom(name) == nullptr);
    if (creates) {
        if (name.length() == 0) {
            name = JString(u"room-");
            name += ++lastGeneratedName_;
        }
        if (findRoom(name) != nullptr) {
            refuse(context, ReturnCode::RoomExists, u"a room of that name exists");
            return;
        }
    } else if (!admits(context, findRoom(name))) {
        return;
    }
    OperationResponse response(code, ReturnCode::Ok);
    response.getParameters().put(Key::Address, ValueObject<JString>(JString(game_.address(context.link.transport()).c_str())));
    response.getParameters().put(Key::RoomName, ValueObject<JString>(name));
    respond(context, response);
}

bool RoomService::outsideRooms(Context& context)
{
    if (context.session.room) {
        refuse(context, ReturnCode::AlreadyInRoom, u"leave the room first");
        return false;
    }
    return true;
}

bool RoomService::admits(Context& context, const Room* room)
{
    if (room == nullptr) {
        refuse(context, ReturnCode::RoomNotFound, u"no room of that name");
    } else if (!room->isOpen()) {
        refuse(context, ReturnCode::RoomClosed, u"the room is closed");
    } else if (room->isFull()) {
        refuse(context, ReturnCode::RoomFull, u"the room is full");
    } else {
        return true;
    }
    return false;
}

void RoomService::createRoom(Context& context)
{
    if (!outsideRooms(context)) {
        return;
    }
    const JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    if (name.length() == 0) {
        refuse(context, ReturnCode::MissingParameter, u"no room name");
        return;
    }
    if (findRoom(name) != nullptr) {
        refuse(context, ReturnCode::RoomExists, u"a room of that name exists");
        return;
    }
    const Hashtable properties = parameter<Hashtable>(context.request, Key::RoomProperties).value_or(Hashtable());
    if (!withinPropertyLimit(context, properties) ||
        !withinPropertyLimit(context, parameter<Hashtable>(context.request, Key::PlayerProperties).value_or(Hashtable()))) {
        return;
    }
    enter(context, rooms_.try_emplace(keyOf(name), name, properties).first->second);
}

void RoomService::joinRoom(Context& context)
{
    const JString name = parameter<JString>(context.request, Key::RoomName).value_or(JString());
    if (!outsideRooms(context)) {
        return;
    }
    if (findRoom(name) == nullptr && parameter<unsigned char>(context.request, Key::JoinMode) == kCreateIfMissing) {
        createRoom(context);
        return;
    }
    Room* room = findRoom(name);
    if (admits(context, room) &&
        withinPropertyLimit(context, parameter<Hashtable>(context.request, Key::PlayerProperties).value_or(Hashtable()))) {
        enter(context, *room);
    }
}

void RoomService::enter(Context& context, Room& room)
{
    const Hashtable properties = parameter<Hashtable>(context.request, Key::PlayerProperties).value_or(Hashtable());
    const int number = room.join(context.link, properties);
    context.session.room = &room;
    context.session.number = number;

    OperationResponse response(context.request.getOperationCode(), ReturnCode::Ok);
    response.getParameters().put(Key::Number, ValueObject<int>(number));
    response.getParameters().put(Key::RoomProperties, ValueObject<Hashtable>(room.properties()));
    response.getParameters().put(Key::PlayerProperties, ValueObject<Hashtable>(room.playerTable()));
    response.getParameters().put(Key::Numbers, intArrayObject(room.numbers()));
    respond(context, response);

    Parameters joined;
    joined.put(Key::Number, ValueObject<int>(number));
    joined.put(Key::PlayerProperties, ValueObject<Hashtable>(properties));
    joined.put(Key::Numbers, intArrayObject(room.numbers()));
    sendToPlayers(room, EventData(Event::Join, joined), [](const Room::Player&) { return true; });
    announce(room, false);
}

void RoomService::raiseEvent(Context& context)
{
    Room* room = context.session.room;
    if (room == nullptr) {
        return;
    }
    const uint8_t code = parameter<unsigned char>(context.request, Key::EventCode).value_or(0);
    if (code >= kFirstServiceEventCode) {
        refuse(context, ReturnCode::ReservedEventCode, u"the event code is the service's own");
        return;
    }
    EventData event(code);
    if (const Object* content = context.request.getParameters().getValue(Key::Content)) {
        event.getParameters().put(Key::Content, *content);
    }
    event.getParameters().put(Key::Number, ValueObject<int>(context.session.number));

    const Object* targets = context.request.getParameters().getValue(Key::Numbers);
    const std::vector<int> listed = intArray(Cloud::Wire::parameterOrNull(context.request.getParameters(), Key::Numbers));
    const uint8_t group = parameter<unsigned char>(context.request, Key::ReceiverGroup).value_or(0);
    const std::unordered_set<int> listedSet(listed.begin(), listed.end());
    const int first = room->players().front().number;
    const int sender = context.session.number;
    sendToPlayers(*room, event, [&](const Room::Player& player) {
        return targets != nullptr                   ? listedSet.count(player.number) != 0
               : group == kReceiversAll             ? true
               : group == kReceiversMasterClient    ? player.number == first
                                                    : player.number != sender;
    });
}

void RoomService::setProperties(Context& context)
{
    Room* room = context.session.room;
    const Hashtable* changes = tableIn(context.request, Key::Properties);
    if (room == nullptr) {
        refuse(context, ReturnCode::NotInRoom, u"not in a room");
        return;
    }
    if (!changes) {
        refuse(context, ReturnCode::MissingParameter, u"no properties");
        return;
    }
    const int target = parameter<int>(context.request, Key::Number).value_or(0);
    Room::Player* player = target != 0 ? room->player(target) : nullptr;
    if (target != 0 && player == nullptr) {
        refuse(context, ReturnCode::NotInRoom, u"no such player in the room");
        return;
    }
    if (target != 0 && target != context.session.number) {
        refuse(context, ReturnCode::NotAllowed, u"a player changes only its own properties");
        return;
    }
    const Hashtable& current = player != nullptr ? player->properties : room->properties();
    const Hashtable* expected = tableIn(context.request, Key::ExpectedProperties);
    if (expected != nullptr && !Room::holds(current, *expected)) {
        refuse(context, ReturnCode::PropertiesDiffer, u"the properties changed meanwhile");
        return;
    }
    Hashtable next = Room::merged(current, *changes);
    if (!withinPropertyLimit(context, next)) {
        return;
    }
    if (player != nullptr) {
        player->properties = std::move(next);
    } else {
        room->setProperties(std::move(next));
    }
    respond(context, OperationResponse(Operation::SetProperties, ReturnCode::Ok));

    EventData changed(Event::PropertiesChanged);
    changed.getParameters().put(Key::Target, ValueObject<int>(target));
    changed.getParameters().put(Key::Properties, *context.request.getParameters().getValue(Key::Properties));
    const int sender = context.session.number;
    sendToPlayers(*room, changed, [sender](const Room::Player& other) { return other.number != sender; });
    if (player == nullptr) {
        announce(*room, !room->isVisible());
    }
}

void RoomService::leaveRoom(Context& context)
{
    removePlayer(context.session);
    respond(context, OperationResponse(Operation::LeaveRoom, ReturnCode::Ok));
}

void RoomService::removePlayer(Session& session)
{
    Room* room = session.room;
    if (room == nullptr) {
        return;
    }
    const int number = session.number;
    room->leave(number);
    session.room = nullptr;
    session.number = 0;
    if (room->empty()) {
        announce(*room, true);
        rooms_.erase(keyOf(room->name()));
        return;
    }
    Parameters parameters;
    parameters.put(Key::Number, ValueObject<int>(number));
    parameters.put(Key::Numbers, intArrayObject(room->numbers()));
    sendToPlayers(*room, EventData(Event::Leave, parameters), [](const Room::Player&) { return true; });
    announce(*room, false);
}

Room* RoomService::findRoom(const JString& name)
{
    const auto found = rooms_.find(keyOf(name));
    return found != rooms_.end() ? &found->second : nullptr;
}

void RoomService::announce(const Room& room, bool removed)
{
    lobbyList_.clear();
    if (!removed && !room.isVisible()) {
        return;
    }
    Hashtable entry;
    if (removed) {
        entry.put(Key::Removed, true);
    } else {
        entry = room.listing();
    }
    Hashtable list;
    list.put(room.name(), entry);
    Parameters parameters;
    parameters.put(Key::RoomList, ValueObject<Hashtable>(list));
    const Bytes encoded = RequestCodec::encodeEvent(EventData(Event::RoomListUpdate, parameters));
    for (const auto& [link, session] : sessions_) {
        if (session.inLobby) {
            sendTo(*link, encoded);
        }
    }
}

bool RoomService::withinPropertyLimit(Context& context, const Hashtable& table)
{
    if (table.getSize() <= ClientLimit::Properties) {
        return true;
    }
    refuse(context, ReturnCode::LimitReached, u"too many properties");
    return false;
}

}  // namespace RoomServer
