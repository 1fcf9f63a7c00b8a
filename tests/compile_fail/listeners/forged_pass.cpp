// deps: model
// expect: ViewPass.*is private within this context
// A helper of the model that makes the views' pass to fill a trap's notice itself.
#include "model/client/Trap.h"

namespace KwM::Game {

void MarkExecutions(Trap& trap, bool& executed)
{
#ifdef KW_PLANT
    trap.onExecuted.Fill(ViewPass{}, [&executed] { executed = true; });
#endif
}

}  // namespace KwM::Game
