#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/network/RoomInfo.h"

// Reads the fields back out of a room's full name (see session/network/RoomName.h for the writer).

namespace Network {

// The comma-separated pieces of `fullName` that are not empty, in order, followed by one empty
// field when the text ends with a comma (a room without a password).
std::vector<std::u16string> SplitRoomName(std::u16string_view fullName);

// The listed room named `fullName`. The last four fields are the keys, id and hash, and everything
// before them, joined again by commas, is the name. A name of four fields or fewer gives an empty
// record, which the lounge drops for its empty application key.
RoomInfo ReadRoomInfo(std::u16string_view fullName, bool open, int32_t playerCount);

}  // namespace Network
