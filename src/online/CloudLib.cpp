#include "online/CloudLib.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "cloud/common/UTF8String.h"

namespace Network {

namespace {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
namespace TypeCode = Cloud::Common::TypeCode;

// The byte key under which an event carries a message, and the event code of messages.
constexpr uint8_t kMessageKey = 0;
constexpr uint8_t kMessageEvent = 0;

JString ToJString(const std::u16string& text) { return JString(text.data(), static_cast<unsigned>(text.size())); }

void Print(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The low 32 bits of a millisecond tick count, as a signed number.
int32_t TickCount()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<int32_t>(static_cast<uint32_t>(now.count()));
}

JString Decimal(int32_t value)
{
    JString text;
    text = static_cast<int>(value);
    return text;
}

// One byte array of `count` bytes (the 32-bit count of a one-dimensional byte array, so a message
// is never cut to 16 bits).
Object ByteArray(const uint8_t* bytes, int32_t count)
{
    Object array;
    const int sizes[] = {count};
    array.setData(bytes, TypeCode::BYTE, 0, 1, sizes, true);
    return array;
}

}  // namespace

CloudLib::CloudLib(RoomServiceSettings settings, const Cloud::Matchmaking::PeerConnectionFactory& makeConnection)
    : settings_(std::move(settings)),
      client_(*this, ToJString(settings_.applicationId), ToJString(settings_.appVersion), settings_.connectionProtocol,
              true, Cloud::Matchmaking::RegionSelectionMode::SELECT, makeConnection)
{
}

void CloudLib::SetState(int32_t state, bool forced)
{
    if (state == state_) {
        Print("Client : SameState\n");
    }
    state_ = state;
    if (state != kStateLeaving) {
        leaveAfterEntry_ = false;
    }
    switch (state) {
    case kStateDisconnected: Print(forced ? "Client : Disconnected(Forced)\n" : "Client : Disconnected\n"); break;
    case kStateConnecting: Print("Client : Connecting\n"); break;
    case kStateConnected: Print("Client : Connected\n"); break;
    case kStateEntering: Print("Client : Joining\n"); break;
    case kStateInRoom: Print("Client : Joinned\n"); break;
    default: break;
    }
}

bool CloudLib::Connect()
{
    // Two readings, so the user id may differ from the number in the user name.
    const int32_t nameTick = TickCount();
    const int32_t idTick = TickCount();
    JString userName = ToJString(name_);
    userName += Decimal(nameTick);
    Cloud::Matchmaking::AuthenticationValues authentication;
    authentication.setUserID(Decimal(idTick));
    end_ = ConnectionEnd();
    if (!client_.connect(authentication, userName, ToJString(settings_.nameServer), Cloud::Matchmaking::Client::kNameServer)) {
        return false;
    }
    SetState(kStateConnecting, true);
    return true;
}

void CloudLib::Disconnect()
{
    if (state_ == kStateDisconnected) {
        return;
    }
    SetState(kStateDisconnected, false);
    hostId_ = -1;
    client_.disconnect();
}

bool CloudLib::HostRoom(const std::u16string& roomName)
{
    Cloud::Matchmaking::RoomOptions options(true, true, 0);
    options.setIsOpen(true).setIsVisible(true).setMaxPlayers(2);
    if (!client_.opCreateRoom(ToJString(roomName), options)) {
        return false;
    }
    SetState(kStateEntering, true);
    return true;
}

bool CloudLib::JoinRoom(const std::u16string& roomName)
{
    if (!client_.opJoinRoom(ToJString(roomName), 0, 0)) {
        return false;
    }
    SetState(kStateEntering, true);
    return true;
}

void CloudLib::LeaveRoom()
{
    if (state_ == kStateLeaving) {
        Print("Client : SameState\n");
        return;
    }
    if (state_ != kStateInRoom && state_ != kStateEntering) {
        return;
    }
    hostId_ = -1;
    // The library leaves no room it is still entering: the leave waits for the entry's end.
    const bool entering = state_ == kStateEntering;
    state_ = kStateLeaving;
    leaveAfterEntry_ = entering;
    if (!entering) {
        SendLeave();
    }
}

void CloudLib::SendLeave()
{
    if (!client_.opLeaveRoom(false, false)) {
        // A room that cannot be left is not to be stayed in either.
        SetState(kStateDisconnected, true);
        client_.disconnect();
    }
}

void CloudLib::SetRoomOpen(bool open)
{
    client_.getCurrentlyJoinedRoom().setIsOpen(open, Cloud::Matchmaking::WebFlags());
}

bool CloudLib::Send(const uint8_t* bytes, int32_t count)
{
    if (state_ != kStateInRoom || count < 0 || count > Settings::kMaxOnlineMessageBytes || (count > 0 && bytes == nullptr)) {
        return false;
    }
    Hashtable content;
    content.put(Cloud::Common::KeyObject<uint8_t>(kMessageKey), ByteArray(bytes, count));
    // Every player of the room, the sender included. The room's limit bounds the players it lists
    // (by kMaxPlayers at most, the local player aside), so their count fits the options' 16 bits.
    static_assert(Cloud::Matchmaking::MutableRoom::kMaxPlayers < INT16_MAX);
    const auto& players = client_.getCurrentlyJoinedRoom().getPlayers();
    std::vector<int> targets;
    targets.reserve(players.getSize());
    for (unsigned i = 0; i < players.getSize(); ++i) {
        targets.push_back(players[i]->getNumber());
    }
    const Cloud::Matchmaking::RaiseEventOptions options(0, 0, targets.data(), static_cast<int16_t>(targets.size()), 0, 0,
                                                        Cloud::Matchmaking::WebFlags(), 0);
    return client_.opRaiseEvent(true, Cloud::Common::ValueObject<Hashtable>(content), kMessageEvent, options);
}

std::u16string CloudLib::CurrentServer() const
{
    namespace State = Cloud::Matchmaking::ClientState;
    const int state = client_.getState();
    JString server;
    // A client that ends its connection before it has reached a master server ends the name
    // server's.
    if (state <= State::LeavingNameServer || client_.getMasterServerAddress().length() == 0) {
        server = Cloud::Matchmaking::Client::completeServerAddress(
            ToJString(settings_.nameServer), Cloud::Matchmaking::Client::kNameServer, settings_.connectionProtocol);
    } else if (state >= State::ConnectingToGameServer && state <= State::LeavingGameServer) {
        server = client_.getGameServerAddress();
    } else {
        server = client_.getMasterServerAddress();
    }
    return std::u16string(server.cstr(), server.length());
}

ConnectionEnd CloudLib::EndOf(ConnectionEnd::Cause cause, int32_t code) const
{
    ConnectionEnd end;
    end.cause = cause;
    end.server = CurrentServer();
    end.code = code;
    return end;
}

void CloudLib::OnConnectionError(int errorCode)
{
    namespace State = Cloud::Matchmaking::ClientState;
    namespace Status = Cloud::Wire::Internal::StatusCode;
    const int state = client_.getState();
    const bool connecting = state == State::ConnectingToNameServer || state == State::ConnectingToMaster ||
                            state == State::ConnectingToGameServer || state == State::ReturningToMaster;
    const Cloud::Wire::Internal::ConnectReport report = client_.getPeer().connection().connectReport();
    // A full service may close a TCP connection as soon as it is made, before it answers anything;
    // a receive that failed otherwise says nothing of a full service.
    const bool closedAtOnce = connecting && settings_.connectionProtocol == 1 &&
                              errorCode == Status::InternalReceiveException && report.closedByServer;
    ConnectionEnd::Cause cause = ConnectionEnd::Cause::Ended;
    if (errorCode == Status::DisconnectByServerUserLimit || closedAtOnce) {
        cause = ConnectionEnd::Cause::Full;
    } else if (errorCode == Status::DisconnectByServerStopped) {
        cause = ConnectionEnd::Cause::Stopped;
    } else if (connecting) {
        // Refused, unreachable or silent: whatever ended a connection that was never answered.
        cause = ConnectionEnd::Cause::NoAnswer;
    }
    end_ = EndOf(cause, errorCode);
    if (cause == ConnectionEnd::Cause::NoAnswer) {
        for (const std::string& address : report.tried) {
            end_.tried.emplace_back(address.begin(), address.end());
        }
        end_.unresolved = report.unresolved;
    }
    SetState(kStateDisconnected, true);
}

void CloudLib::clientErrorReturn(int errorCode)
{
    Print("Client : clientErrorReturn\n");
    SetState(kStateDisconnected, true);
    // A message that could not be sent is lost as a refused one is, and the session's own
    // disconnect finds the state already 0: the connection is ended here, or the others would
    // still see this player in the room.
    client_.disconnect();
}

void CloudLib::serverErrorReturn(int errorCode)
{
    Print("Client : serverErrorReturn\n");
    SetState(kStateDisconnected, true);
    // A refused message never reached the others: the game cannot go on with them, and they learn
    // that this player left when the connection ends.
    client_.disconnect();
}

void CloudLib::OnPlayerJoined(int playerNumber, const Cloud::Common::JVector<int>&, const Cloud::Matchmaking::Player*)
{
    std::printf("Client : JoinRoom %d\n", playerNumber);
    std::fflush(stdout);
    if (join_ && state_ != kStateLeaving) {
        join_(playerNumber);
    }
}

void CloudLib::OnPlayerLeft(int playerNumber, bool)
{
    std::printf("Client : LeaveRoom %d\n", playerNumber);
    std::fflush(stdout);
    if (leave_ && state_ != kStateLeaving) {
        leave_(playerNumber);
    }
}

void CloudLib::OnCustomEvent(int playerNumber, uint8_t eventCode, const Object& content)
{
    if (eventCode != kMessageEvent) {
        return;
    }
    // Read in place: a message may be large, and a copy of the table would copy it.
    const bool isTable = content.getType() == TypeCode::HASHTABLE && content.getDimensions() == 0;
    const auto* table = isTable ? static_cast<const Hashtable*>(content.getData()) : nullptr;
    const Object* message = table != nullptr ? table->getValue(Cloud::Common::KeyObject<uint8_t>(kMessageKey)) : nullptr;
    if (message == nullptr || message->getType() != TypeCode::BYTE || message->getDimensions() != 1 ||
        message->getElementCount() > Settings::kMaxOnlineMessageBytes) {
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(message->getData());
    const std::vector<uint8_t> received = bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + message->getElementCount())
                                                           : std::vector<uint8_t>();
    if (receive_ && state_ != kStateLeaving) {
        // The service names the player that raised the event; 0 means it named none.
        receive_(received, playerNumber > 0 ? playerNumber : kUnknownSender);
    }
}

void CloudLib::OnConnectResult(int errorCode, const JString&, const JString&)
{
    if (errorCode == 0) {
        SetState(kStateConnected, true);
    } else {
        // The service answered and refused the login (or its keys): an end with its code.
        if (end_.cause == ConnectionEnd::Cause::Unknown) {
            end_ = EndOf(ConnectionEnd::Cause::Ended, errorCode);
        }
        SetState(kStateDisconnected, true);
    }
}

void CloudLib::EnteredRoom(int errorCode)
{
    if (std::exchange(leaveAfterEntry_, false)) {
        if (errorCode == 0) {
            SendLeave();
        } else {
            SetState(kStateConnected, true);
        }
        return;
    }
    if (errorCode == 0) {
        hostId_ = client_.getCurrentlyJoinedRoom().getMasterClientID();
        SetState(kStateInRoom, true);
    } else {
        SetState(kStateConnected, true);
    }
}

void CloudLib::OnCreateRoomResult(int, const Hashtable&, const Hashtable&, int errorCode, const JString&)
{
    EnteredRoom(errorCode);
}

void CloudLib::OnJoinOrCreateRoomResult(int, const Hashtable&, const Hashtable&, int errorCode, const JString&)
{
    EnteredRoom(errorCode);
}

void CloudLib::OnJoinRoomResult(int, const Hashtable&, const Hashtable&, int errorCode, const JString&)
{
    EnteredRoom(errorCode);
}

void CloudLib::OnJoinRandomRoomResult(int, const Hashtable&, const Hashtable&, int errorCode, const JString&)
{
    if (errorCode == 0) {
        EnteredRoom(errorCode);
    }
}

void CloudLib::OnLeftRoom(int, const JString&) { SetState(kStateConnected, true); }

void CloudLib::onRoomListUpdate()
{
    Print("Client : onRoomListUpdate\n");
    if (roomList_) {
        roomList_();
    }
}

void CloudLib::OnAvailableRegions(const Cloud::Common::JVector<JString>& regions, const Cloud::Common::JVector<JString>&)
{
    if (regions.getSize() == 0) {
        // Nothing to choose: the connection cannot go on.
        client_.disconnect();
        return;
    }
    const unsigned chosen = std::min(static_cast<unsigned>(settings_.regionIndex), regions.getSize() - 1);
    client_.selectRegion(regions[chosen]);
    for (unsigned i = 0; i < regions.getSize(); ++i) {
        std::printf("Client : RegionList %u %s\n", i, Cloud::Common::UTF8String(regions[i]).cstr());
    }
    std::printf("Client : SelectedRegion %s\n", Cloud::Common::UTF8String(regions[chosen]).cstr());
    std::fflush(stdout);
}

}  // namespace Network
