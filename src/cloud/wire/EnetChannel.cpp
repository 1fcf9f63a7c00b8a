/*
 * Puts the commands of one channel back in order and hands out their payloads. The file methods
 * sort arriving commands into a reliable and an unreliable queue, refusing what is old, repeated
 * or too far ahead; takeDeliverable then removes one message at a time. Both sides work from the
 * sequence numbers delivered last: filing compares against them and only delivering or dropping
 * moves them on. Fragments wait in the reliable queue like other commands until their whole group
 * is there, and leave it as one message.
 */
#include "cloud/wire/EnetChannel.h"

#include <algorithm>

#include "cloud/common/Logger.h"

namespace Cloud::Wire::Internal {

using Common::DebugLevel::Debug;
using Common::DebugLevel::Error;

namespace {

// The first command numbered at or above the one asked for; the binary search needs the queue
// sorted by reliable number, which fileReliable maintains. In a queue of 4, 6, 9 a search for 7
// gives 9, so callers must still compare the number.
auto lowerReliable(const CommandQueue& queue, int32_t sequenceNumber)
{
    return std::lower_bound(queue.begin(), queue.end(), sequenceNumber,
                            [](const EnetCommand& command, int32_t number) { return command.reliableSequenceNumber < number; });
}

}  // namespace

// The command is moved from only when the answer is Stored; with the other answers the caller's
// object is untouched.
EnetChannel::Filed EnetChannel::fileReliable(EnetCommand&& command)
{
    const int32_t number = command.reliableSequenceNumber;
    if (number <= incomingReliableSequenceNumber) {
        return Filed::Old;
    }
    // Widened to 64 bits so that the difference of two far-apart numbers cannot overflow.
    if (int64_t{number} - incomingReliableSequenceNumber > kReceiveWindow) {
        return Filed::OutOfWindow;
    }
    // In-order arrival appends; only a command overtaken on the way searches.
    if (incomingReliableCommands.empty() || incomingReliableCommands.back().reliableSequenceNumber < number) {
        incomingReliableCommands.push_back(std::move(command));
        return Filed::Stored;
    }
    const auto place = lowerReliable(incomingReliableCommands, number);
    if (place != incomingReliableCommands.end() && place->reliableSequenceNumber == number) {
        return Filed::Duplicate;
    }
    incomingReliableCommands.insert(place, std::move(command));
    return Filed::Stored;
}

EnetChannel::Filed EnetChannel::fileUnreliable(EnetCommand&& command)
{
    // An equal reliable number is still good, as it means the command can be delivered now; an
    // equal unreliable number was delivered already.
    if (command.reliableSequenceNumber < incomingReliableSequenceNumber ||
        command.unreliableSequenceNumber <= incomingUnreliableSequenceNumber) {
        return Filed::Old;
    }
    // The queue's size is limited as well as the distance of the numbers. This comes before the
    // search for duplicates, so a full queue answers OutOfWindow even for a command it already
    // holds.
    if (incomingUnreliableCommands.size() >= static_cast<size_t>(kReceiveWindow) ||
        int64_t{command.reliableSequenceNumber} - incomingReliableSequenceNumber > kReceiveWindow ||
        int64_t{command.unreliableSequenceNumber} - incomingUnreliableSequenceNumber > kUnreliableWindow) {
        return Filed::OutOfWindow;
    }
    const auto place = std::lower_bound(
        incomingUnreliableCommands.begin(), incomingUnreliableCommands.end(), command.unreliableSequenceNumber,
        [](const EnetCommand& queued, int32_t number) { return queued.unreliableSequenceNumber < number; });
    if (place != incomingUnreliableCommands.end() && place->unreliableSequenceNumber == command.unreliableSequenceNumber) {
        return Filed::Duplicate;
    }
    incomingUnreliableCommands.insert(place, std::move(command));
    return Filed::Stored;
}

// The pointer leads into the queue, so it must not be used after the queue has changed.
const EnetCommand* EnetChannel::findIncomingReliable(int32_t reliableSequenceNumber) const
{
    const auto place = lowerReliable(incomingReliableCommands, reliableSequenceNumber);
    return place != incomingReliableCommands.end() && place->reliableSequenceNumber == reliableSequenceNumber ? &*place : nullptr;
}

std::optional<EnetChannel::Delivery> EnetChannel::takeDeliverable(uint32_t unreliableLimit, const Common::Logger& logger)
{
    // Unreliable commands go first because they are tied to a reliable number: with 5 delivered
    // last, those sent behind 5 would count as old as soon as 6 was handed out.
    if (std::optional<Delivery> delivery = takeUnreliable(unreliableLimit, logger)) {
        return delivery;
    }
    return takeReliable(logger);
}

std::optional<EnetChannel::Delivery> EnetChannel::takeUnreliable(uint32_t unreliableLimit, const Common::Logger& logger)
{
    CommandQueue& queue = incomingUnreliableCommands;
    // Most channels of most connections carry no unreliable commands: asked first on every
    // delivery, they answer without measuring the queue.
    if (queue.empty()) {
        return std::nullopt;
    }
    // A limit of 0 means no limit. With 10 commands queued and a limit of 4, the oldest 6 are
    // discarded and the newest kept.
    if (unreliableLimit > 0 && queue.size() > unreliableLimit) {
        queue.erase(queue.begin(), queue.end() - unreliableLimit);
    }
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->unreliableSequenceNumber < incomingUnreliableSequenceNumber ||
            it->reliableSequenceNumber < incomingReliableSequenceNumber) {
            it = queue.erase(it);
        } else if (it->reliableSequenceNumber == incomingReliableSequenceNumber) {
            // Raising this number also gives up on commands that were passed over. With reliable 5
            // delivered last and the queue holding unreliable 7 behind reliable 6, then 8 behind
            // 5, 7 is left waiting and 8 delivered; the next call finds 7 below 8 and erases it.
            incomingUnreliableSequenceNumber = it->unreliableSequenceNumber;
            Delivery delivery{std::move(it->payload), it->commandLength};
            queue.erase(it);
            return delivery;
        } else {
            CLOUD_LOG(logger, Debug, u"command to dispatch not yet needed");
            ++it;
        }
    }
    return std::nullopt;
}

std::optional<EnetChannel::Delivery> EnetChannel::takeReliable(const Common::Logger& logger)
{
    CommandQueue& queue = incomingReliableCommands;
    for (;;) {
        while (!queue.empty() && queue.front().reliableSequenceNumber <= incomingReliableSequenceNumber) {
            CLOUD_LOG(logger, Debug, u"skipped dispatching of old command");
            queue.pop_front();
        }
        // Reliable messages leave without gaps: with 5 delivered last and 7 and 8 queued, nothing
        // is handed out until 6 has arrived.
        if (queue.empty() || queue.front().reliableSequenceNumber != incomingReliableSequenceNumber + 1) {
            return std::nullopt;
        }
        EnetCommand& front = queue.front();
        if (front.commandType != CommandType::SendFragment) {
            incomingReliableSequenceNumber = front.reliableSequenceNumber;
            Delivery delivery{std::move(front.payload), front.commandLength};
            queue.pop_front();
            return delivery;
        }
        Delivery delivery;
        switch (assembleFront(delivery, logger)) {
        case Group::Waiting:
            return std::nullopt;
        case Group::Assembled:
            return delivery;
        // The group has been removed and its numbers passed, so the loop looks at whatever now
        // stands at the front instead of ending the delivery.
        case Group::Dropped:
            break;
        }
    }
}

// Expects the next command in order at the front of the queue, and that to be a fragment. Waiting
// changes nothing, so the same group is tried again on a later call; the other two results take
// commands out and move the delivered number on.
EnetChannel::Group EnetChannel::assembleFront(Delivery& delivery, const Common::Logger& logger)
{
    CommandQueue& queue = incomingReliableCommands;
    const EnetCommand& first = queue.front();
    // A piece whose first fragment was never kept cannot be put together with anything.
    if (first.reliableSequenceNumber != first.startSequenceNumber) {
        CLOUD_LOG(logger, Error, u"Error: fragment %d without the start of its group dropped", first.reliableSequenceNumber);
        dropThrough(first.reliableSequenceNumber);
        return Group::Dropped;
    }
    // A group starting at 10 with 3 fragments ends at 12.
    const int32_t last = first.startSequenceNumber + first.fragmentCount - 1;
    const auto end = std::upper_bound(queue.begin(), queue.end(), last,
                                      [](int32_t number, const EnetCommand& command) { return number < command.reliableSequenceNumber; });
    // Numbers are unique in the queue and the front is the group's start, so counting is enough: 3
    // commands from 10 to 12 can only be 10, 11 and 12.
    if (end - queue.begin() < first.fragmentCount) {
        return Group::Waiting;
    }
    CLOUD_LOG(logger, Debug, u"\n\n all fragments received, starting to assemble...");
    CLOUD_LOG(logger, Debug, u"fragmentSequenceNr: %d", first.startSequenceNumber);
    int64_t bytes = 0;
    for (auto piece = queue.begin(); piece != end; ++piece) {
        bytes += static_cast<int64_t>(piece->payload.size());
    }
    // The pieces must be of one group and carry its bytes exactly.
    if (bytes != first.totalLength ||
        !std::all_of(queue.begin(), end, [&first](const EnetCommand& piece) { return first.sameGroup(piece); })) {
        CLOUD_LOG(logger, Error, u"Error: fragments %d to %d do not form one message; dropped", first.startSequenceNumber, last);
        dropThrough(last);
        return Group::Dropped;
    }
    delivery.payload.assign(static_cast<size_t>(first.totalLength), 0);
    for (auto piece = queue.begin(); piece != end; ++piece) {
        std::copy(piece->payload.begin(), piece->payload.end(), delivery.payload.begin() + piece->fragmentOffset);
    }
    // Counts one base header per fragment on top of the payload: 2500 bytes in 3 fragments give
    // 2500 plus three headers. `first` refers into the queue, so this has to come before the
    // erase.
    delivery.commandLength = first.totalLength + first.fragmentCount * EnetCommand::kBaseHeaderSize;
    CLOUD_LOG(logger, Debug, u"assembled fragmented payload. Dispatching Now.");
    // The whole group counts as delivered in one step, so a late copy of one of its fragments is
    // filed as Old.
    incomingReliableSequenceNumber = last;
    queue.erase(queue.begin(), end);
    return Group::Assembled;
}

// Treats everything up to the given number as delivered, so later copies are refused as Old and
// the commands behind it are no longer held up. The number is passed by value because callers take
// it from a command that is removed here.
void EnetChannel::dropThrough(int32_t lastSequenceNumber)
{
    incomingReliableSequenceNumber = lastSequenceNumber;
    while (!incomingReliableCommands.empty() && incomingReliableCommands.front().reliableSequenceNumber <= lastSequenceNumber) {
        incomingReliableCommands.pop_front();
    }
}

}  // namespace Cloud::Wire::Internal
