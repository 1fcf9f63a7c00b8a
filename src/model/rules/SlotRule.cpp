#include "model/rules/SlotRule.h"

namespace KwM::Game::Rules {

bool IsTrapSlotEnabled(const Common::PlayerSetup& setup, int32_t slot)
{
    return slot >= 0 && slot < Common::kTrapSlotCount && setup.trapIds[static_cast<size_t>(slot)] != 0;
}

}  // namespace KwM::Game::Rules
