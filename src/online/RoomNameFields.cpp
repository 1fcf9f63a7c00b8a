/*
 * Splits a room's full name at its commas, then assigns the fields counting from the end, because
 * the name in front may itself contain commas.
 */
#include "online/RoomNameFields.h"

#include <algorithm>

namespace Network {

namespace {

constexpr size_t kTrailingFields = 4;  // application key, version key, random id, password hash

// Needs at least one field: the first is read before the range is checked.
std::u16string JoinWithCommas(const std::u16string* first, const std::u16string* last)
{
    std::u16string joined = *first;
    for (const std::u16string* field = first + 1; field != last; ++field) {
        joined += u',';
        joined += *field;
    }
    return joined;
}

}  // namespace

std::vector<std::u16string> SplitRoomName(std::u16string_view fullName)
{
    std::vector<std::u16string> fields;
    size_t start = 0;
    while (start <= fullName.size()) {
        // Without a further comma the piece runs to the end, and start then passes the size, which
        // ends the loop.
        const size_t comma = std::min(fullName.find(u',', start), fullName.size());
        if (comma > start) {
            fields.emplace_back(fullName.substr(start, comma - start));
        }
        start = comma + 1;
    }
    // The loop skips the empty last piece; restoring it keeps the four trailing fields aligned.
    if (!fullName.empty() && fullName.back() == u',') {
        fields.emplace_back();
    }
    return fields;
}

RoomInfo ReadRoomInfo(std::u16string_view fullName, bool open, int32_t playerCount)
{
    RoomInfo room;
    const std::vector<std::u16string> fields = SplitRoomName(fullName);
    if (fields.size() <= kTrailingFields) {
        return room;
    }
    // "My,Room,app,ver,7," has six fields, so keys starts at index 2 and the name is "My,Room".
    const std::u16string* keys = fields.data() + fields.size() - kTrailingFields;
    room.name = JoinWithCommas(fields.data(), keys);
    room.applicationKey = keys[0];
    room.versionKey = keys[1];
    room.roomId = keys[2];
    room.passwordHash = keys[3];
    room.open = open;
    room.playerCount = playerCount;
    return room;
}

}  // namespace Network
