#pragma once

#include "cloud/common/JString.h"

namespace Cloud::Matchmaking {

// One result of a friend search: whether the user is online and in which room (empty for none).
class FriendInfo : public Common::Base {
public:
    FriendInfo() = default;
    FriendInfo(const Common::JString& userID, bool isOnline, const Common::JString& room)
        : userID_(userID), isOnline_(isOnline), room_(room)
    {
    }

    const Common::JString& getUserID() const { return userID_; }
    bool getIsOnline() const { return isOnline_; }
    const Common::JString& getRoom() const { return room_; }
    bool operator==(const FriendInfo& other) const
    {
        return userID_ == other.userID_ && isOnline_ == other.isOnline_ && room_ == other.room_;
    }

    // "{name on, in room r}", "{name on, not in a room}" or "{name off}".
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    Common::JString userID_;
    bool isOnline_ = false;
    Common::JString room_;
};

}  // namespace Cloud::Matchmaking
