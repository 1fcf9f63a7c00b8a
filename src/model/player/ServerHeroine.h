#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/server/SCharactor.h"
#include "model/server/SPlayer.h"

namespace KwM::Player {

// The server half of every heroine kind. Its constructor reads the heroine's values and her three
// skill sets under the kind's prefix; a kind adds its kind id and its skill bullets (CreateBullet
// for types 1-3, each built from the set and the level it is given). The normal attack has no
// server bullet: the clients shoot it.
class ServerHeroine : public Game::SPlayer {
protected:
    explicit ServerHeroine(std::string_view prefix)
    {
        LoadParameter(prefix);
        LoadSkills(prefix);
    }
};

// Gives a timed effect to a character under a name for `frames`, as every heroine shot does: a
// dead target or one already holding the name refuses it, and a running effect keeps its frames.
// The effect is made with `args`; the caller keeps no reference. Whether the target took it.
template <class Affecter, class... Args>
bool OfferAffecter(Game::SCharactor& target, const std::string& name, int32_t frames, Args&&... args)
{
    const ReferencePtr<Affecter> affecter = MakeReference<Affecter>(std::forward<Args>(args)...);
    affecter->SetRemainingFrames(frames);
    return target.AddAffecter(name, affecter.get());
}

}  // namespace KwM::Player
