#pragma once

// The words the service and its clients speak: what a refusal says, what one client may ask, the
// codes of operations, events and parameters, and how a request's parameters are read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/common/Hashtable.h"
#include "cloud/common/JString.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/OperationRequest.h"

namespace RoomServer {

// What the service answers when it refuses a request (0 is success).
namespace ReturnCode {
inline constexpr int16_t Ok = 0;
inline constexpr int16_t UnknownOperation = 1;
inline constexpr int16_t MissingParameter = 2;
inline constexpr int16_t NotAuthenticated = 3;
inline constexpr int16_t InvalidSecret = 4;
inline constexpr int16_t UnknownRegion = 5;
inline constexpr int16_t RoomExists = 6;
inline constexpr int16_t RoomNotFound = 7;
inline constexpr int16_t RoomClosed = 8;
inline constexpr int16_t RoomFull = 9;
inline constexpr int16_t NotInRoom = 10;
inline constexpr int16_t PropertiesDiffer = 11;
inline constexpr int16_t KeyExchangeFailed = 12;
inline constexpr int16_t AlreadyInRoom = 13;
inline constexpr int16_t NotAllowed = 14;
inline constexpr int16_t LimitReached = 15;
inline constexpr int16_t ReservedEventCode = 16;
}  // namespace ReturnCode

// What one client may ask of the service: requests a second and at once; bytes a second and at
// once, counting both what it sends and what its requests make the service send (answers, and
// events and lobby updates to every receiver); bytes of property changes a second and at once,
// counting what it sends; and entries in a room's or a player's property table. A game asks a few
// requests a second, sends some kilobytes a second with the odd message of up to a megabyte, and
// keeps a dozen properties that change now and then. The byte burst covers the largest message the
// wire carries relayed to a full room and the property burst the largest table, so that one such
// message leaves the budgets enough for what follows. Beyond its budgets a logged-in client's
// requests wait, in order, until they refill: as many as the request burst and HeldBytes of them,
// and no more than HeldBytesInAll of every client's together; what comes beyond those is refused,
// as is every request beyond its budgets of a client that has not logged in.
namespace ClientLimit {
inline constexpr double RequestsPerSecond = 300;
inline constexpr double RequestBurst = 300;
inline constexpr double BytesPerSecond = 1 << 20;
inline constexpr double ByteBurst = 18 << 20;
inline constexpr double PropertyBytesPerSecond = 64 << 10;
inline constexpr double PropertyByteBurst = 1 << 20;
inline constexpr size_t HeldBytes = 4 << 20;
inline constexpr size_t HeldBytesInAll = 32 << 20;
inline constexpr unsigned Properties = 1000;
}  // namespace ClientLimit

// The three servers of the service.
enum class ServerRole { Name, Master, Game };

namespace Protocol {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Wire::OperationRequest;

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

inline constexpr uint8_t kCreateIfMissing = 1;
inline constexpr uint8_t kReceiversAll = 1;
inline constexpr uint8_t kReceiversMasterClient = 2;
// Event codes from here on are the service's own: a player raising one could pass for the service.
inline constexpr uint8_t kFirstServiceEventCode = 200;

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
inline const Hashtable* tableIn(const OperationRequest& request, uint8_t key)
{
    const Object* value = request.getParameters().getValue(key);
    return value != nullptr && value->getType() == Cloud::Common::TypeCode::HASHTABLE && value->getDimensions() == 0
               ? static_cast<const Hashtable*>(value->getData())
               : nullptr;
}

inline std::vector<int> intArray(const Object& value)
{
    const ValueObject<int*> array(value);
    const int* data = array.getDataAddress();
    return data != nullptr ? std::vector<int>(data, data + array.getElementCount()) : std::vector<int>();
}

inline ValueObject<int*> intArrayObject(std::vector<int> numbers)
{
    return ValueObject<int*>(numbers.data(), static_cast<int>(numbers.size()));
}

inline std::u16string keyOf(const JString& name)
{
    return std::u16string(name.cstr(), name.length());
}

}  // namespace Protocol

}  // namespace RoomServer
