#include "roomserver/Room.h"

#include <algorithm>

#include "cloud/common/ValueObject.h"

namespace RoomServer {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;

bool Room::flag(unsigned char key) const
{
    // A room is open and visible unless its creator said otherwise.
    const Object* value = properties_.getValue(key);
    return value == nullptr || ValueObject<bool>(*value).getDataCopy();
}

bool Room::isOpen() const
{
    return flag(PropertyKey::IsOpen);
}

bool Room::isVisible() const
{
    return flag(PropertyKey::IsVisible);
}

bool Room::isFull() const
{
    const Object* limit = properties_.getValue(PropertyKey::MaxPlayers);
    const int maxPlayers = limit != nullptr ? ValueObject<unsigned char>(*limit).getDataCopy() : 0;
    return maxPlayers != 0 && static_cast<int>(players_.size()) >= maxPlayers;
}

int Room::join(ClientLink& link, const Hashtable& properties)
{
    players_.push_back(Player{++lastNumber_, &link, properties});
    return lastNumber_;
}

void Room::leave(int number)
{
    std::erase_if(players_, [number](const Player& player) { return player.number == number; });
}

Room::Player* Room::playerOf(const ClientLink& link)
{
    const auto found = std::find_if(players_.begin(), players_.end(), [&link](const Player& player) { return player.link == &link; });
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

bool Room::holds(const Hashtable& current, const Hashtable& expected)
{
    for (unsigned i = 0; i < expected.getSize(); ++i) {
        const Object* value = current.getValue(expected.getKeys()[i]);
        if (value == nullptr ? expected.getValueAt(i).getType() != Cloud::Common::TypeCode::NIL : *value != expected.getValueAt(i)) {
            return false;
        }
    }
    return true;
}

void Room::update(Hashtable& target, const Hashtable& changes)
{
    Hashtable updated;
    for (unsigned i = 0; i < target.getSize(); ++i) {
        const Object& key = target.getKeys()[i];
        if (!changes.contains(key)) {
            updated.put(key, target.getValueAt(i));
        }
    }
    for (unsigned i = 0; i < changes.getSize(); ++i) {
        if (changes.getValueAt(i).getType() != Cloud::Common::TypeCode::NIL) {
            updated.put(changes.getKeys()[i], changes.getValueAt(i));
        }
    }
    target = updated;
}

Hashtable Room::listing() const
{
    Hashtable listing;
    const Object* limit = properties_.getValue(PropertyKey::MaxPlayers);
    listing.put(PropertyKey::MaxPlayers, limit != nullptr ? ValueObject<unsigned char>(*limit).getDataCopy() : static_cast<unsigned char>(0));
    listing.put(PropertyKey::IsOpen, isOpen());
    listing.put(PropertyKey::PlayerCount, static_cast<unsigned char>(players_.size()));
    const Object* listed = properties_.getValue(PropertyKey::ListedInLobby);
    const ValueObject<JString*> names(listed != nullptr ? *listed : Object());
    const JString* name = names.getDataAddress();
    for (int i = 0; name != nullptr && i < names.getElementCount(); ++i) {
        if (const Object* value = properties_.getValue(name[i])) {
            listing.put(ValueObject<JString>(name[i]), *value);
        }
    }
    return listing;
}

}  // namespace RoomServer
