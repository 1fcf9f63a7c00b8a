/*
 * Creates the core transition through the engine's factory and adopts it.
 */
#include "engine/Transition.h"

#include "engine/Engine.h"

namespace eng {

Transition::Transition() : core_(Engine::Adopt(Engine::RequireFactory().CreateTransition())) {}

}  // namespace eng
