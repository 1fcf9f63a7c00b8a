// deps: model
// expect: no match for .*operator=.*ObjectNotice
// A helper of the model that counts a trap's executions by filling the notice its view hears: the
// view would hear nothing more, and the helper nothing once a view is made.
#include <cstdint>

#include "model/client/Trap.h"

namespace KwM::Game {

void CountExecutions(Trap& trap, int32_t& count)
{
#ifdef KW_PLANT
    trap.onExecuted = [&count] { ++count; };
#endif
}

}  // namespace KwM::Game
