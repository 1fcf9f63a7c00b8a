/*
 * Fills a room from property tables, copies it and prints it. Well-known byte keys set the fields,
 * while text keys are merged into the custom properties by mergeCustomProperties, which players
 * use as well. Tables may be partial, because a key that is absent changes nothing.
 */
#include "cloud/matchmaking/Room.h"

#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"

namespace Cloud::Matchmaking {

using Common::Hashtable;
using Common::JString;

void mergeCustomProperties(Hashtable& custom, const Hashtable& properties)
{
    // Nulls must go in before they are stripped, so that they overwrite the old values. Custom
    // {"a": 1, "b": 2} merged with {"a": null, "c": 3} becomes {"b": 2, "c": 3}; stripping the
    // incoming table first would leave "a" at 1.
    custom.put(onlyStringKeys(properties));
    custom = withoutNullValues(custom);
}

Room::Room(const JString& name, const Hashtable& properties) : name_(name)
{
    Room::cacheProperties(properties);
}

Room& Room::operator=(const Room& other)
{
    copyValues(other);
    return *this;
}

void Room::copyValues(const Room& other)
{
    name_ = other.name_;
    // A joined room counts its players' records: the count it reports is the one to keep.
    playerCount_ = other.getPlayerCount();
    maxPlayers_ = other.maxPlayers_;
    isOpen_ = other.isOpen_;
    // Replaces the table instead of merging, so properties that the other room lacks disappear
    // here.
    customProperties_ = other.customProperties_;
}

void Room::cacheProperties(const Hashtable& properties)
{
    if (const Common::Object* value = properties.getValue(makeByteObject(RoomProperty::MaxPlayers))) {
        maxPlayers_ = readByte(value);
    }
    // A room whose tables have never carried this key stays open, the field's initial value.
    if (const Common::Object* value = properties.getValue(makeByteObject(RoomProperty::IsOpen))) {
        isOpen_ = readBool(value);
    }
    if (const Common::Object* value = properties.getValue(makeByteObject(RoomProperty::PlayerCount))) {
        playerCount_ = readByte(value);
    }
    mergeCustomProperties(customProperties_, properties);
}

JString& Room::toString(JString& out, bool withTypes) const
{
    return toString(out, withTypes, false);
}

JString& Room::toString(JString& out, bool withTypes, bool withCustomProperties) const
{
    out += name_;
    out += u"={";
    payloadToString(out, withTypes, withCustomProperties);
    return out += u"}";
}

JString& Room::payloadToString(JString& out, bool withTypes, bool withCustomProperties) const
{
    out += name_;
    out += u" pl: ";
    // Asks the virtual getter, not the field, so a subclass that counts its players differently
    // prints its own figure.
    out += getPlayerCount();
    out += u" max: ";
    out += maxPlayers_;
    out += u" open: ";
    out += isOpen_;
    if (withCustomProperties && customProperties_.getSize() > 0) {
        out += u" props:";
        customProperties_.toString(out, withTypes);
    }
    return out;
}

}  // namespace Cloud::Matchmaking
