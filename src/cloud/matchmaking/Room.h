#pragma once

#include <cstdint>

#include "cloud/common/Hashtable.h"

namespace Cloud::Matchmaking {

// A room of the lobby's list: name, player count and limit, open flag and the application's own
// (text-keyed) properties, filled from the service's property tables.
class Room : public Common::Base {
public:
    Room(const Common::JString& name, const Common::Hashtable& properties);
    Room(const Room&) = delete;
    // Takes the other room's values through copyValues, so a joined room copies as one.
    Room& operator=(const Room& other);

    const Common::JString& getName() const { return name_; }
    virtual uint8_t getPlayerCount() const { return playerCount_; }
    uint8_t getMaxPlayers() const { return maxPlayers_; }
    bool getIsOpen() const { return isOpen_; }
    const Common::Hashtable& getCustomProperties() const { return customProperties_; }
    virtual bool getIsMutable() const { return false; }

    // Takes the well-known keys it knows (a value of another kind reads as 0 or false) and
    // merges the text-keyed entries into the custom properties, where a null value removes one.
    virtual void cacheProperties(const Common::Hashtable& properties);
    // Name, player count and limit, open flag and custom properties.
    virtual void copyValues(const Room& other);

    // "name={name pl: 1 max: 2 open: true}"
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;
    virtual Common::JString& toString(Common::JString& out, bool withTypes, bool withCustomProperties) const;
    virtual Common::JString& payloadToString(Common::JString& out, bool withTypes, bool withCustomProperties) const;

protected:
    Common::JString name_;
    uint8_t playerCount_ = 0;
    uint8_t maxPlayers_ = 0;
    bool isOpen_ = true;
    Common::Hashtable customProperties_;
};

// Merges the text-keyed entries of `properties` into `custom`; a null value removes its key.
void mergeCustomProperties(Common::Hashtable& custom, const Common::Hashtable& properties);

}  // namespace Cloud::Matchmaking
