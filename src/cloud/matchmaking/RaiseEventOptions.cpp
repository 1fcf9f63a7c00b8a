/*
 * Holds the settings for raising an event and prints them for logs. The target list is kept as a
 * bare pointer and a separate count, set by two independent setters, so both must be changed
 * together to describe one array.
 */
#include "cloud/matchmaking/RaiseEventOptions.h"

#include "cloud/common/JString.h"

namespace Cloud::Matchmaking {

RaiseEventOptions::RaiseEventOptions(uint8_t channelID, uint8_t eventCaching, const int* targetPlayers, int16_t numTargetPlayers,
                                     uint8_t receiverGroup, uint8_t interestGroup, const WebFlags& webFlags,
                                     int32_t cacheSliceIndex)
    : channelID_(channelID),
      eventCaching_(eventCaching),
      targetPlayers_(targetPlayers),
      numTargetPlayers_(numTargetPlayers),
      receiverGroup_(receiverGroup),
      interestGroup_(interestGroup),
      webFlags_(webFlags),
      cacheSliceIndex_(cacheSliceIndex)
{
}

RaiseEventOptions& RaiseEventOptions::setTargetPlayers(const int* targetPlayers)
{
    // Stores the address, not the numbers: later changes to the caller's array show through these
    // options.
    targetPlayers_ = targetPlayers;
    return *this;
}

RaiseEventOptions& RaiseEventOptions::setNumTargetPlayers(int16_t count)
{
    // The count must not exceed the length of the current array, since toString reads that many
    // elements.
    numTargetPlayers_ = count;
    return *this;
}

Common::JString& RaiseEventOptions::toString(Common::JString& out, bool) const
{
    out += u"{channelID=";
    out += channelID_;
    out += u", eventCaching=";
    out += eventCaching_;
    out += u", targetPlayers=[";
    // A null array, or a count of 0 or less, prints as []. With targets 4 and 7 and a count of 2
    // the text is [4, 7].
    for (int i = 0; targetPlayers_ != nullptr && i < numTargetPlayers_; ++i) {
        if (i > 0) {
            out += u", ";
        }
        out += targetPlayers_[i];
    }
    out += u"], receiverGroup=";
    out += receiverGroup_;
    out += u", interestGroup";
    out += interestGroup_;
    out += u", webFlags=";
    webFlags_.toString(out);
    out += u", cacheSliceIndex";
    out += cacheSliceIndex_;
    return out += u"}";
}

}  // namespace Cloud::Matchmaking
