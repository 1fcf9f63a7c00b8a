// deps: model
// expect: every command says in which modal states it is granted
//
// A new command that does not say in which modal states (a pause, a boss's cut-in, a result...)
// it is granted: made or listed in a table of commands, it does not compile, so that nothing grants
// it everywhere by default.
#include "model/command/CommandTable.h"

namespace KwM::Game {

class Command_C2S_Surrender : public CommandOf<40, Command_C2S_Surrender> {
#ifndef KW_PLANT
public:
    static constexpr ModalStates kGrantedIn = {ModalState::kPreparation, ModalState::kWaves};
#endif
};

using TableWithTheNewCommand = CommandTypeList<Command_C2S_Surrender>;
static_assert(TableWithTheNewCommand::kCount == 1);

inline ReferencePtr<Command_C2S_Surrender> Surrender()
{
    return MakeReference<Command_C2S_Surrender>();
}

}  // namespace KwM::Game
