#pragma once

#include <cstdint>

#include "cloud/common/Hashtable.h"

namespace Cloud::Matchmaking {

class MutableRoom;

// A player of the joined room: the number the service assigned, name, user id, inactive flag and
// the application's own (text-keyed) properties.
class Player : public Common::Base {
public:
    Player(int32_t number, const Common::Hashtable& properties, MutableRoom* room);
    Player(const Player&) = delete;
    // Takes the other player's values through copyValues.
    Player& operator=(const Player& other);

    int32_t getNumber() const { return number_; }
    const Common::JString& getName() const { return name_; }
    const Common::JString& getUserID() const { return userID_; }
    const Common::Hashtable& getCustomProperties() const { return customProperties_; }
    bool getIsInactive() const { return isInactive_; }
    MutableRoom* getRoom() const { return room_; }
    virtual bool getIsMutable() const { return false; }

    virtual void setRoom(MutableRoom* room) { room_ = room; }
    virtual void setIsInactive(bool isInactive) { isInactive_ = isInactive; }
    // Name (255), inactive flag (254), user id (253), then the custom properties as a room does.
    virtual void cacheProperties(const Common::Hashtable& properties);
    // Number, name, user id, custom properties and room; the inactive flag stays this player's.
    virtual void copyValues(const Player& other);

    // "3={num: 3 name: n userID: u}"
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;
    virtual Common::JString& toString(Common::JString& out, bool withTypes, bool withCustomProperties) const;
    virtual Common::JString& payloadToString(Common::JString& out, bool withTypes, bool withCustomProperties) const;

protected:
    int32_t number_;
    Common::JString name_;
    Common::JString userID_;
    Common::Hashtable customProperties_;
    MutableRoom* room_;
    bool isInactive_ = false;
};

}  // namespace Cloud::Matchmaking
