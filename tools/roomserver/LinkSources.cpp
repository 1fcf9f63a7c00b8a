/*
 * Keeps a count per address and their total in step, ignoring a close for an address that holds
 * none.
 */
#include "roomserver/LinkSources.h"

namespace RoomServer {

void LinkSources::opened(uint32_t source)
{
    ++bySource_[source];
    ++links_;
}

void LinkSources::closed(uint32_t source)
{
    const auto found = bySource_.find(source);
    if (found == bySource_.end()) {
        return;
    }
    --links_;
    // Dropping zero counts keeps the map to addresses with links.
    if (--found->second == 0) {
        bySource_.erase(found);
    }
}

size_t LinkSources::linksOf(uint32_t source) const
{
    const auto found = bySource_.find(source);
    return found != bySource_.end() ? found->second : 0;
}

}  // namespace RoomServer
