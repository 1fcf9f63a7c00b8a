/*
 * Puts into words which rule a frame of the walk broke, or gives an empty string when it broke
 * none. Both checks work only from their arguments and keep nothing between frames.
 */
#include "WalkRules.h"

#include <algorithm>
#include <initializer_list>

namespace PlayScript {

namespace {

bool AnyLive(const Screen& screen, std::initializer_list<SceneKind> owners)
{
    return std::ranges::any_of(screen.liveScenes,
                               [owners](SceneKind scene) { return std::ranges::find(owners, scene) != owners.end(); });
}

std::string Names(const std::vector<SceneChangeAsk>& asks)
{
    std::string names;
    for (const auto& ask : asks) {
        // The comma waits until names holds something, so asks for Lounge and Room give "Lounge,
        // Room".
        names += (names.empty() ? "" : ", ") + ask.to;
    }
    return names;
}

}  // namespace

std::string SceneChangeProblem(const std::vector<SceneChangeAsk>& asks)
{
    if (asks.size() > 1) {
        return std::to_string(asks.size()) + " scene changes asked for in one frame (" + Names(asks) + ")";
    }
    // At most one ask is left here, so asks[0] is the frame's only one.
    if (!asks.empty() && !asks[0].pending.empty()) {
        return "a change to " + asks[0].to + " asked for while the change to " + asks[0].pending + " was under way";
    }
    return {};
}

std::string SessionProblem(const Screen& screen)
{
    // The offline session is checked first, so when both are left over only this one is reported.
    if (screen.offlineSession && !AnyLive(screen, {SceneKind::Loading, SceneKind::Battle})) {
        return "the offline session outlives the loading scene and the battle";
    }
    if (screen.onlineSession &&
        !AnyLive(screen, {SceneKind::Lounge, SceneKind::Room, SceneKind::Loading, SceneKind::Battle})) {
        return "the online session outlives the lounge, the room, the loading scene and the battle";
    }
    return {};
}

}  // namespace PlayScript
