/*
 * Copies and renames the local player's record and sends a new name through its client. The
 * factory at the end allocates and frees such records.
 */
#include "cloud/matchmaking/MutablePlayer.h"

#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Client.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"

namespace Cloud::Matchmaking {

// Declared so that the compiler does not generate a member-wise assignment; the base operator does
// the copying.
MutablePlayer& MutablePlayer::operator=(const MutablePlayer& other)
{
    Player::operator=(other);
    return *this;
}

void MutablePlayer::copyValues(const Player& other)
{
    Player::copyValues(other);
    // The cast relies on getIsMutable being true only for MutablePlayer and its subclasses. A
    // plain source leaves client_ as it was.
    if (other.getIsMutable()) {
        client_ = static_cast<const MutablePlayer&>(other).client_;
    }
}

void MutablePlayer::setName(const Common::JString& name, const WebFlags& webFlags)
{
    if (name == name_) {
        return;
    }
    // The name is stored before the send, and without a client only this record changes.
    name_ = name;
    if (client_ != nullptr) {
        Common::Hashtable properties;
        properties.put(makeByteObject(PlayerProperty::PlayerName), Common::ValueObject<Common::JString>(name));
        client_->opSetPropertiesOfPlayer(number_, properties, Common::Hashtable(), webFlags);
    }
}

MutablePlayer* MutablePlayerFactory::createMutablePlayer(int32_t number, const Common::Hashtable& properties, MutableRoom* room,
                                                         Client* client)
{
    return Common::MemoryManagement::allocate<MutablePlayer>(number, properties, room, client);
}

void MutablePlayerFactory::destroyMutablePlayer(const MutablePlayer* player)
{
    Common::MemoryManagement::deallocate(player);
}

}  // namespace Cloud::Matchmaking
