/*
 * Keeps a room's players and works out what its property tables mean. Joining and leaving touch
 * the players, not the properties; open, visible and full are computed from the current tables on
 * each call, not stored. The static table functions leave their arguments unchanged, so a table
 * built by merged takes effect only once it is passed to setProperties. Where they must match
 * arbitrary keys, they go through a temporary index of encoded keys.
 */
#include "roomserver/Room.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/ValueObject.h"

namespace RoomServer {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;

bool Room::flag(const Hashtable& properties, unsigned char key)
{
    const Object* value = properties.getValue(key);
    return value == nullptr || ValueObject<bool>(*value).getDataCopy();
}

bool Room::isOpen() const
{
    return flag(properties_, PropertyKey::IsOpen);
}

bool Room::isVisible() const
{
    return flag(properties_, PropertyKey::IsVisible);
}

bool Room::isFull() const
{
    const Object* limit = properties_.getValue(PropertyKey::MaxPlayers);
    const int maxPlayers = limit != nullptr ? ValueObject<unsigned char>(*limit).getDataCopy() : 0;
    // A limit that is missing or 0 means kMaxPlayers, and a larger one is cut down to it: with a
    // limit of 4 the room is full at 4 players, with 0 or 200 at 16.
    return static_cast<int>(players_.size()) >= (maxPlayers != 0 ? std::min(maxPlayers, kMaxPlayers) : kMaxPlayers);
}

bool Room::changesShape(const Hashtable& changes)
{
    // The key being present is enough; its value is not compared with the room's current one.
    return changes.getValue(PropertyKey::MaxPlayers) != nullptr || changes.getValue(PropertyKey::IsOpen) != nullptr ||
           changes.getValue(PropertyKey::IsVisible) != nullptr;
}

int Room::join(ClientLink& link, const Hashtable& properties)
{
    // Numbers only grow, so the players stay in the order of their numbers.
    players_.push_back(Player{++lastNumber_, &link, properties});
    // Stays true once set, even when leave brings the room back to one player.
    started_ = started_ || players_.size() > 1;
    return lastNumber_;
}

void Room::leave(int number)
{
    // lastNumber_ stays as it is: if players 1 and 2 join and 2 leaves, the next to join is 3. An
    // unknown number removes nobody.
    std::erase_if(players_, [number](const Player& player) { return player.number == number; });
}

Room::Player* Room::playerOf(const ClientLink& link)
{
    const auto found = std::find_if(players_.begin(), players_.end(), [&link](const Player& player) { return player.link == &link; });
    // Points into players_, so it must not be kept across a join or leave, which can move the
    // players.
    return found != players_.end() ? &*found : nullptr;
}

Room::Player* Room::player(int number)
{
    const auto found = std::find_if(players_.begin(), players_.end(), [number](const Player& player) { return player.number == number; });
    return found != players_.end() ? &*found : nullptr;
}

std::vector<int> Room::numbers() const
{
    std::vector<int> numbers;
    for (const Player& player : players_) {
        numbers.push_back(player.number);
    }
    return numbers;
}

Hashtable Room::playerTable() const
{
    Hashtable table;
    for (const Player& player : players_) {
        table.put(player.number, player.properties);
    }
    return table;
}

namespace {

// A key as bytes that equal keys share (its kind and its encoded value), for looking keys up.
std::string keyBytes(const Object& key)
{
    Cloud::Common::Helpers::SerializerImplementation out;
    out.push(key, true);
    // The size is passed because the encoded bytes can include zeros, which would end a plain C
    // string early.
    return std::string(reinterpret_cast<const char*>(out.getData()), out.getSize());
}

// Where each key of the table is, by its bytes.
std::unordered_map<std::string, unsigned> indexOf(const Hashtable& table)
{
    std::unordered_map<std::string, unsigned> index;
    index.reserve(table.getSize());
    for (unsigned i = 0; i < table.getSize(); ++i) {
        index.emplace(keyBytes(table.getKeys()[i]), i);
    }
    return index;
}

}  // namespace

bool Room::holds(const Hashtable& current, const Hashtable& expected)
{
    if (expected.getSize() == 0) {
        return true;
    }
    const std::unordered_map<std::string, unsigned> index = indexOf(current);
    for (unsigned i = 0; i < expected.getSize(); ++i) {
        const auto found = index.find(keyBytes(expected.getKeys()[i]));
        // An expected null matches a key that is missing, so a caller can require that a property
        // is not set yet. Any other value expected under a missing key fails.
        const bool matches = found == index.end() ? expected.getValueAt(i).getType() == Cloud::Common::TypeCode::NIL
                                                  : current.getValueAt(found->second) == expected.getValueAt(i);
        if (!matches) {
            return false;
        }
    }
    return true;
}

Hashtable Room::merged(const Hashtable& target, const Hashtable& changes)
{
    // The changes are indexed, not the target, so that one pass over the target can leave out what
    // they replace or remove. With target {a:1, b:2} and changes {b:null, c:3}, the first pass
    // keeps a and the second adds c, giving {a:1, c:3}.
    const std::unordered_map<std::string, unsigned> changed = indexOf(changes);
    Hashtable result;
    result.ensureCapacity(target.getSize() + changes.getSize());
    for (unsigned i = 0; i < target.getSize(); ++i) {
        if (!changed.contains(keyBytes(target.getKeys()[i]))) {
            result.putNew(Object(target.getKeys()[i]), Object(target.getValueAt(i)));
        }
    }
    for (unsigned i = 0; i < changes.getSize(); ++i) {
        if (changes.getValueAt(i).getType() != Cloud::Common::TypeCode::NIL) {
            // No key that the first pass kept can come up here, since it skipped every key found
            // in the changes.
            result.putNew(Object(changes.getKeys()[i]), Object(changes.getValueAt(i)));
        }
    }
    return result;
}

Hashtable Room::listing(const Hashtable& properties, size_t players)
{
    Hashtable listing;
    const Object* limit = properties.getValue(PropertyKey::MaxPlayers);
    listing.put(PropertyKey::MaxPlayers, limit != nullptr ? ValueObject<unsigned char>(*limit).getDataCopy() : static_cast<unsigned char>(0));
    listing.put(PropertyKey::IsOpen, flag(properties, PropertyKey::IsOpen));
    listing.put(PropertyKey::PlayerCount, static_cast<unsigned char>(players));
    const Object* listed = properties.getValue(PropertyKey::ListedInLobby);
    const ValueObject<JString*> names(listed != nullptr ? *listed : Object());
    const JString* name = names.getDataAddress();
    if (name == nullptr) {
        return listing;
    }
    const std::unordered_map<std::string, unsigned> index = indexOf(properties);
    for (int i = 0; i < names.getElementCount(); ++i) {
        const ValueObject<JString> key(name[i]);
        // A listed name for which the room has no property is passed over, so the lobby sees no
        // entry for it.
        if (const auto found = index.find(keyBytes(key)); found != index.end()) {
            listing.put(key, properties.getValueAt(found->second));
        }
    }
    return listing;
}

}  // namespace RoomServer
