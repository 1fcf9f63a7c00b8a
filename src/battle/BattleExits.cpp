/*
 * Holds one set of scene makers for the whole program, replaced as a whole by the setter, and
 * turns a maker into a faded scene change.
 */
#include "battle/BattleExits.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/TransitionFade.h"

namespace Kw::Game {

namespace {

BattleExits& Exits()
{
    static BattleExits exits;
    return exits;
}

}  // namespace

void SetBattleExits(BattleExits exits) { Exits() = std::move(exits); }

const BattleExits& GetBattleExits() { return Exits(); }

bool ChangeToMadeScene(const SceneMaker& maker, float fadeOutSeconds, float fadeInSeconds, const char* what)
{
    // Calling an empty std::function throws, so an unset maker becomes a null scene here.
    auto scene = maker ? maker() : nullptr;
    if (!scene) {
        std::fprintf(stderr, "battle: there is no %s scene to go to\n", what);
        return false;
    }
    eng::Engine::ChangeSceneWithTransition(std::move(scene), eng::MakeTransitionFade(fadeOutSeconds, fadeInSeconds),
                                           true);
    return true;
}

}  // namespace Kw::Game
