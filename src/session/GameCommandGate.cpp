/*
 * Checks each game command a peer sends before it may reach the server world. Admit switches on
 * the command's id and compares the player, object or trap slots it names with the sender's player
 * number, looking up object owners in the game and trap kinds in the player setups. Commands for
 * the host alone depend on the offline flag, and an id outside the switch is refused. Nothing
 * changes here except a reported hit, which BoundHit may trim in place before it is admitted.
 */
#include "session/GameCommandGate.h"

#include <algorithm>
#include <cmath>

#include "Settings.h"
#include "model/command/ClientCommands.h"
#include "session/SceneGameServer.h"

namespace KwM::Scenes {

namespace {

using namespace Game;

// A hit as its shot could have made it: never healing, never beyond the largest hit, and a
// knock-back of at most two tiles in a real direction.
bool BoundHit(Command_C2S_Damage& hit)
{
    // A negative hit is refused outright, whereas one that is too large is only lowered to the
    // limit and still counts.
    if (hit.damage < 0) return false;
    hit.damage = std::min(hit.damage, Settings::kMaxReportedHit);
    // This comes before the length test because a NaN length compares false with the limit and
    // would pass unbounded. One bad component clears both.
    if (!std::isfinite(hit.knockBackX) || !std::isfinite(hit.knockBackY)) {
        hit.knockBackX = 0.0f;
        hit.knockBackY = 0.0f;
    }
    const float length = std::hypot(hit.knockBackX, hit.knockBackY);
    if (length > Settings::kMaxReportedKnockBack) {
        // Both components take the same factor, so the direction stays: a push of twice the limit
        // is halved on each axis. A zero push never gets here, so there is no division by zero.
        hit.knockBackX *= Settings::kMaxReportedKnockBack / length;
        hit.knockBackY *= Settings::kMaxReportedKnockBack / length;
    }
    return true;
}

}  // namespace

bool GameCommandGate::Admit(Command& command, int32_t playerNumber) const
{
    switch (command.GetId()) {
    case Command_C2A_Player::kId:
        return IsOwnHeroine(CommandCast<Command_C2A_Player>(&command)->objectId, playerNumber);
    case Command_C2S_EndConversation::kId:
    case Command_C2S_FinishBossCutin::kId:
        return true;  // every peer sends them when its own conversation or cut-in ends
    case Command_C2S_Starting::kId:
        return CommandCast<Command_C2S_Starting>(&command)->playerNumber == playerNumber;
    case Command_C2S_Attack::kId: {
        const int32_t objectId = CommandCast<Command_C2S_Attack>(&command)->objectId;
        return IsOwnHeroine(objectId, playerNumber) || IsOwnTrap(objectId, playerNumber);
    }
    case Command_C2S_Damage::kId: {
        auto& hit = *CommandCast<Command_C2S_Damage>(&command);
        // The sender is compared first, so a hit reported for another player is refused without
        // being altered.
        return hit.attackerPlayerNumber == playerNumber && BoundHit(hit);
    }
    case Command_C2S_AddTrap::kId:
        return CommandCast<Command_C2S_AddTrap>(&command)->playerNumber == playerNumber;
    case Command_C2S_SellTrap::kId:
        return IsOwnTrap(CommandCast<Command_C2S_SellTrap>(&command)->trapId, playerNumber);
    case Command_C2S_ChangeTrapSlots::kId: {
        const auto& change = *CommandCast<Command_C2S_ChangeTrapSlots>(&command);
        return change.playerNumber == playerNumber && IsRearrangement(change.trapKinds, playerNumber);
    }
    case Command_C2S_Pause::kId:
    case Command_C2S_Resume::kId:
    case Command_C2S_Return::kId:
    case Command_C2S_UFOEnabled::kId:
    case Command_C2S_Cheat_KillAll::kId:
    case Command_C2S_Cheat_Full::kId:
    case Command_C2S_Cheat_EndWave::kId:
    case Command_C2S_Cheat_SaveState::kId:
    case Command_C2S_Cheat_LoadState::kId:
        return offline;
    default:
        return false;  // the server's own commands come from no peer
    }
}

bool GameCommandGate::IsOwnHeroine(int32_t objectId, int32_t playerNumber) const
{
    // An id without an owner is refused, and the type must match too: a player's own trap does not
    // pass as a heroine.
    const auto owner = game.FindOwner(objectId);
    return owner && owner->type == kObjectHeroine && owner->playerNumber == playerNumber;
}

bool GameCommandGate::IsOwnTrap(int32_t objectId, int32_t playerNumber) const
{
    const auto owner = game.FindOwner(objectId);
    return owner && owner->type == kObjectTrap && owner->playerNumber == playerNumber;
}

bool GameCommandGate::IsRearrangement(const std::array<uint8_t, 4>& kinds, int32_t playerNumber) const
{
    // The slots may change places; no kind may come that the player did not bring.
    if (playerNumber < 0 || static_cast<size_t>(playerNumber) >= setups.setups.size()) return false;
    // Sorted copies make the order irrelevant but keep duplicates counted: with 3, 5, 5, 9 held,
    // 5, 9, 3, 5 passes and 3, 3, 5, 9 does not.
    auto wanted = kinds;
    auto held = setups.setups[static_cast<size_t>(playerNumber)].trapIds;
    std::ranges::sort(wanted);
    std::ranges::sort(held);
    return wanted == held;
}

}  // namespace KwM::Scenes
