#pragma once

#include <cstdint>

#include "cloud/matchmaking/WebFlags.h"

namespace Cloud::Matchmaking {

// How an event is raised: its channel, caching, addressees and web flags. The target array is
// the caller's and must outlive every use of the options (and of their copies).
class RaiseEventOptions : public Common::Base {
public:
    explicit RaiseEventOptions(uint8_t channelID = 0, uint8_t eventCaching = 0, const int* targetPlayers = nullptr,
                               int16_t numTargetPlayers = 0, uint8_t receiverGroup = 0, uint8_t interestGroup = 0,
                               const WebFlags& webFlags = WebFlags(), int32_t cacheSliceIndex = 0);

    uint8_t getChannelID() const { return channelID_; }
    uint8_t getEventCaching() const { return eventCaching_; }
    const int* getTargetPlayers() const { return targetPlayers_; }
    int16_t getNumTargetPlayers() const { return numTargetPlayers_; }
    uint8_t getReceiverGroup() const { return receiverGroup_; }
    uint8_t getInterestGroup() const { return interestGroup_; }
    const WebFlags& getWebFlags() const { return webFlags_; }
    int32_t getCacheSliceIndex() const { return cacheSliceIndex_; }

    RaiseEventOptions& setTargetPlayers(const int* targetPlayers);
    RaiseEventOptions& setNumTargetPlayers(int16_t count);

    Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
    using ToString::toString;

private:
    uint8_t channelID_;
    uint8_t eventCaching_;
    const int* targetPlayers_;
    int16_t numTargetPlayers_;
    uint8_t receiverGroup_;
    uint8_t interestGroup_;
    WebFlags webFlags_;
    int32_t cacheSliceIndex_;
};

}  // namespace Cloud::Matchmaking
