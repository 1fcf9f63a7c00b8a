/*
 * Builds a player from a property table and keeps it current as further tables arrive. The
 * constructor and later updates both go through cacheProperties, which overwrites just the fields
 * whose keys are present. Assignment goes through the virtual copyValues, and printing ends in
 * payloadToString, so a subclass can extend either.
 */
#include "cloud/matchmaking/Player.h"

#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/matchmaking/Room.h"

namespace Cloud::Matchmaking {

using Common::Hashtable;
using Common::JString;

Player::Player(int32_t number, const Hashtable& properties, MutableRoom* room) : number_(number), room_(room)
{
    // The qualified call says what would happen anyway: virtual calls made during construction
    // don't reach a subclass, so an override of cacheProperties has no part in this first fill.
    Player::cacheProperties(properties);
}

Player& Player::operator=(const Player& other)
{
    copyValues(other);
    return *this;
}

void Player::copyValues(const Player& other)
{
    number_ = other.number_;
    name_ = other.name_;
    userID_ = other.userID_;
    customProperties_ = other.customProperties_;
    // The pointer alone is copied, so both players then refer to the same room object.
    room_ = other.room_;
}

void Player::cacheProperties(const Hashtable& properties)
{
    // An absent key leaves its field as it was: a table holding just the inactive flag keeps the
    // name and user id.
    if (const Common::Object* value = properties.getValue(makeByteObject(PlayerProperty::PlayerName))) {
        name_ = readString(value);
    }
    if (const Common::Object* value = properties.getValue(makeByteObject(PlayerProperty::IsInactive))) {
        isInactive_ = readBool(value);
    }
    if (const Common::Object* value = properties.getValue(makeByteObject(PlayerProperty::UserID))) {
        userID_ = readString(value);
    }
    mergeCustomProperties(customProperties_, properties);
}

JString& Player::toString(JString& out, bool withTypes) const
{
    return toString(out, withTypes, false);
}

JString& Player::toString(JString& out, bool withTypes, bool withCustomProperties) const
{
    out += number_;
    out += u"={";
    payloadToString(out, withTypes, withCustomProperties);
    return out += u"}";
}

JString& Player::payloadToString(JString& out, bool withTypes, bool withCustomProperties) const
{
    out += u"num: ";
    out += number_;
    out += u" name: ";
    out += name_;
    out += u" userID: ";
    out += userID_;
    if (withCustomProperties && customProperties_.getSize() > 0) {
        out += u" props: ";
        customProperties_.toString(out, withTypes);
    }
    return out;
}

}  // namespace Cloud::Matchmaking
