#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "cloud/wire/EnetCommand.h"

namespace Cloud::Common {
class Logger;
}

namespace Cloud::Wire::Internal {

using CommandQueue = std::deque<EnetCommand, Common::MemoryManagement::PoolAllocator<EnetCommand>>;

// One channel of a reliable-UDP connection: its queues and sequence numbers, and the receiving
// rules both ends share: which commands are kept, in which order they are delivered, and how the
// fragments of a message come back together.
class EnetChannel {
public:
    // How far ahead of the last delivered reliable command a command is still taken, and how many
    // unreliable commands wait at most: what lies beyond is neither kept nor acknowledged, so a
    // peer cannot make the queues grow without end.
    static constexpr int32_t kReceiveWindow = 4096;
    // How far ahead of the last delivered unreliable command one is still taken: a number far
    // beyond would become the last delivered and silence every later command numbered below it.
    // Wide, since unreliable commands may be lost in long runs.
    static constexpr int32_t kUnreliableWindow = 1 << 16;

    enum class Filed { Stored, Old, Duplicate, OutOfWindow };

    // A message taken out for delivery; a command without payload gives an empty one.
    struct Delivery {
        Payload payload;
        int32_t commandLength = 0;
    };

    explicit EnetChannel(uint8_t number) : channelNumber(number) {}

    Filed fileReliable(EnetCommand&& command);
    Filed fileUnreliable(EnetCommand&& command);
    const EnetCommand* findIncomingReliable(int32_t reliableSequenceNumber) const;

    // The next message in order, if one is ready: an unreliable one whose reliable predecessor was
    // delivered, else the next reliable one (a fragmented one once all its pieces are here). An
    // unreliable queue longer than `unreliableLimit` (when above 0) is cut from the front first.
    // A fragment group that cannot be put together is dropped whole, so the channel goes on.
    std::optional<Delivery> takeDeliverable(uint32_t unreliableLimit, const Common::Logger& logger);

    uint8_t channelNumber;
    CommandQueue incomingReliableCommands;
    CommandQueue incomingUnreliableCommands;
    CommandQueue outgoingReliableCommands;
    CommandQueue outgoingUnreliableCommands;
    int32_t incomingReliableSequenceNumber = 0;
    int32_t incomingUnreliableSequenceNumber = 0;
    int32_t outgoingReliableSequenceNumber = 0;
    int32_t outgoingUnreliableSequenceNumber = 0;

private:
    std::optional<Delivery> takeUnreliable(uint32_t unreliableLimit, const Common::Logger& logger);
    std::optional<Delivery> takeReliable(const Common::Logger& logger);
    // Puts the group that starts at the queue's front together; nothing when it is incomplete or,
    // having been dropped for not fitting together, leaves nothing to deliver.
    enum class Group { Waiting, Assembled, Dropped };
    Group assembleFront(Delivery& delivery, const Common::Logger& logger);
    void dropThrough(int32_t lastSequenceNumber);
};

}  // namespace Cloud::Wire::Internal
