/*
 * Holds plain values for asking about lobbies and for what comes back: a lobby is named by its
 * name together with a type byte, and the answer adds two counts. Both classes are filled once by
 * their constructors and offer only getters, so a change means building a new object. Comparisons
 * go by value.
 */
#pragma once

#include <cstdint>

#include "cloud/common/JString.h"

namespace Cloud::Matchmaking {

// A lobby whose statistics are asked for.
class LobbyStatsRequest : public Common::Base {
public:
    // With both defaults this is also the default constructor; explicit keeps a lone text from
    // silently turning into a request.
    explicit LobbyStatsRequest(const Common::JString& name = Common::JString(), uint8_t type = 0) : name_(name), type_(type) {}

    const Common::JString& getName() const { return name_; }
    uint8_t getType() const { return type_; }
    bool operator==(const LobbyStatsRequest& other) const { return name_ == other.name_ && type_ == other.type_; }

    // "{name=n, type=0}"
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    Common::JString name_;
    uint8_t type_;
};

// The statistics of one lobby.
class LobbyStatsResponse : public Common::Base {
public:
    explicit LobbyStatsResponse(const Common::JString& name = Common::JString(), uint8_t type = 0, int32_t peerCount = 0,
                                int32_t roomCount = 0)
        : name_(name), type_(type), peerCount_(peerCount), roomCount_(roomCount)
    {
    }

    const Common::JString& getName() const { return name_; }
    uint8_t getType() const { return type_; }
    int32_t getPeerCount() const { return peerCount_; }
    int32_t getRoomCount() const { return roomCount_; }
    bool operator==(const LobbyStatsResponse& other) const
    {
        // The counts take part, so two answers for one lobby differ once a count moves: ("a", 0,
        // 3, 1) is not equal to ("a", 0, 4, 1).
        return name_ == other.name_ && type_ == other.type_ && peerCount_ == other.peerCount_ && roomCount_ == other.roomCount_;
    }

    // "{name=n, type=0, peerCount=3, roomCount=1}"
    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    Common::JString name_;
    uint8_t type_;
    int32_t peerCount_;
    int32_t roomCount_;
};

}  // namespace Cloud::Matchmaking
