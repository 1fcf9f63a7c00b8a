/*
 * Keeps the one shared callback of the process behind a getter and a setter.
 */
#include "model/stage/StageCallback.h"

namespace KwM::Game::Common {

namespace {

std::shared_ptr<StageCallback>& Slot()
{
    // Created empty on the first call.
    static std::shared_ptr<StageCallback> slot;
    return slot;
}

}  // namespace

std::shared_ptr<StageCallback> StageCallback::Current()
{
    return Slot();
}

void StageCallback::SetCurrent(std::shared_ptr<StageCallback> callback)
{
    Slot() = std::move(callback);
}

}  // namespace KwM::Game::Common
