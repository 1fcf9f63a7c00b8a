// What the local player does, made into commands for the server, and the tests the presentation
// asks before it offers an action.

#include <cfloat>
#include <string_view>

#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/client/Tutorial.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/command/CommandTable.h"
#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/common/GameState.h"
#include "model/factory/Generator.h"
#include "model/rules/SlotRule.h"

namespace KwM::Game {
namespace {

// In world steps: the heroine's state is sent at steps 0, 3, 6 and so on.
constexpr int32_t kInputInterval = 3;
// Used as both extents of the box in which a wall or another trap blocks a placement.
constexpr float kPlacementBox = 32.0f;
// The key help, one row per control: its key or button on the keyboard and mouse and on the pad,
// what it does, what the tutorial holds back of the control, whose release shows the row, and the
// skill it casts (0 none), which a heroine may name otherwise.
struct KeyHelpRow {
    std::u16string_view keyboard;
    std::u16string_view gamepad;
    std::u16string_view action;
    // The default fits a row that the tutorial holds nothing back of, such as the menu row.
    Tutorial::Hold shownFrom = Tutorial::Hold::kNothing;
    int32_t skill = 0;
};
// The rows are shown in this order.
constexpr KeyHelpRow kKeyHelp[] = {
    {u"WASD", u"左スティック", u"移動", Tutorial::Hold::kWalking},
    {u"右クリック", u"右スティック", u"方向変更", Tutorial::Hold::kTurning},
    {u"左クリック", u"R1", u"通常攻撃 / 設置", Tutorial::Hold::kAttacking},
    {u"スペース", u"L1", u"高速移動", Tutorial::Hold::kRunning},
    {u"Q", u"十字キー左", u"スペル1", Tutorial::Hold::kSub1, 1},
    {u"E", u"十字キー右", u"スペル2", Tutorial::Hold::kSub2, 2},
    {u"Shift", u"十字キー下", u"ラストワード", Tutorial::Hold::kSpell, 3},
    {u"1, 2..", u"L2/R2", u"攻撃 / 設置切り替え", Tutorial::Hold::kTrapMenu},
};
// Kept out of the table because it depends on the game being offline and not on the tutorial.
constexpr KeyHelpRow kMenuRow{u"Esc", u"Options", u"メニュー"};

}  // namespace

// Builds one line per row, the control, a wide colon and the action, so the first row on the
// keyboard reads "WASD：移動". Rows the tutorial still holds back are left out.
std::u16string World::GetKeyHelpText() const
{
    std::u16string text;
    const Player* heroine = FindPlayer(localPlayerNumber);
    const auto add = [&](const KeyHelpRow& row) {
        // With no heroine on the field, or a row that casts no skill, the name stays empty and the
        // general action text is used below.
        const std::u16string_view named =
            heroine != nullptr && row.skill != 0 ? heroine->SkillKeyAction(row.skill) : u"";
        text.append(gamepadPrompt != 0 ? row.gamepad : row.keyboard);
        text.append(u"：");
        text.append(named.empty() ? row.action : named);
        text.append(u"\n");
    };
    for (const KeyHelpRow& row : kKeyHelp) {
        if (TutorialAllows(row.shownFrom)) add(row);
    }
    // An online game has no pause menu: the key would open nothing.
    if (!online) add(kMenuRow);
    return text;
}

// The gate for the local player's commands: an empty one, or one the modal state does not grant,
// is dropped without a word to the caller. What passes waits in outgoingCommands until
// SendPlayerInput collects it.
void World::SendCommand(ReferencePtr<Command> command)
{
    if (!command || !Grants(*command)) return;
    // The echo is queued after the gate, so a refused attack is not shown either. ApplyLocalEcho
    // plays it at the end of the next batch, without waiting for the server to send the attack
    // back.
    if (const auto* attack = CommandCast<Command_C2S_Attack>(command.get())) {
        auto echo = MakeReference<Command_S2C_Attack>();
        echo->objectId = attack->objectId;
        echo->skillNumber = attack->skillNumber;
        localEcho.push_back(std::move(echo));
    }
    outgoingCommands.push_back(std::move(command));
}

bool World::Grants(const Command& command) const
{
    return IsGrantedIn(command.GetId(), GetModalState());
}

// Adds the heroine's position at every third step and the waiting commands at every call, so an
// action is not held back by the interval.
void World::SendPlayerInput(CommandList& commands)
{
    // This command does not pass through SendCommand, so the same grant is asked for here.
    if (stepCount % kInputInterval == 0 && IsBuilt() && IsGrantedIn(Command_C2A_Player::kId, GetModalState())) {
        for (const ReferencePtr<Object>& object : fields[0]->Group(kObjectHeroine)) {
            const auto* heroine = static_cast<const Player*>(object.get());
            if (heroine == nullptr || heroine->playerNumber != localPlayerNumber) continue;
            auto state = MakeReference<Command_C2A_Player>();
            state->objectId = heroine->objectId;
            state->x = heroine->x;
            // The command's y is the world's z; the facing is mapped the same way.
            state->y = heroine->z;
            state->facingX = heroine->facingX;
            state->facingY = heroine->facingZ;
            state->actionState = heroine->GetStateCode();
            commands.push_back(std::move(state));
        }
    }
    // Handed over in the order they were queued. The moved-from references are then cleared, or
    // the next call would pass on empty commands.
    for (ReferencePtr<Command>& command : outgoingCommands) commands.push_back(std::move(command));
    outgoingCommands.clear();
}

// Only asks for the start: the flags that GetStartButtonState reads change when the server's team
// state arrives.
void World::SendStarting()
{
    if (!TutorialAllows(Tutorial::Hold::kWaveStart)) return;
    auto command = MakeReference<Command_C2S_Starting>();
    command->playerNumber = localPlayerNumber;
    SendCommand(std::move(command));
}

// A pause menu that is closed always asks to resume, a cut-in running or not: the game must not
// stand still with no menu to leave it.
void World::SendPauseResume()
{
    if (paused) {
        SendCommand(MakeReference<Command_C2S_Resume>());
    } else {
        SendCommand(MakeReference<Command_C2S_Pause>());
    }
}

void World::SendEndConversation()
{
    // The local conversation ends at once, whether or not the command is then granted.
    if (conversation) conversation->Reset();
    SendCommand(MakeReference<Command_C2S_EndConversation>());
}

void World::SendFinishBossCutin(int32_t bossId)
{
    auto command = MakeReference<Command_C2S_FinishBossCutin>();
    command->bossId = bossId;
    SendCommand(std::move(command));
}

// Returns null without a room or for a number outside it. The negative test has to come before the
// cast, which would turn -1 into a huge index. The pointer refers into the setups list and is not
// owned by the caller.
const Common::PlayerSetup* World::GetSetup(int32_t playerNumber) const
{
    if (!stageUserParameter || playerNumber < 0 || static_cast<size_t>(playerNumber) >= stageUserParameter->setups.size()) {
        return nullptr;
    }
    return &stageUserParameter->setups[static_cast<size_t>(playerNumber)];
}

// Leaves out a heroine excluded from input, so null can also mean that she exists but cannot be
// controlled.
Player* World::FindPlayer(int32_t playerNumber) const
{
    for (const auto& field : fields) {
        for (const ReferencePtr<Object>& object : field->Group(kObjectHeroine)) {
            auto* heroine = static_cast<Player*>(object.get());
            if (heroine != nullptr && heroine->playerNumber == playerNumber && !heroine->excludedFromInput) return heroine;
        }
    }
    return nullptr;
}

// Makes a trap that is not added to the world, reinforced as the player's would be, so that its
// cost and flags can be judged before anything is sent. Null for an unknown player, a slot out of
// range, an empty slot or a kind without a client class.
ReferencePtr<Trap> World::MakeTrapPrototype(int32_t playerNumber, int32_t trapSlot) const
{
    const Common::PlayerSetup* setup = GetSetup(playerNumber);
    if (setup == nullptr || trapSlot < 0 || trapSlot >= kTrapSlots) return nullptr;
    const uint8_t kind = setup->trapIds[static_cast<size_t>(trapSlot)];
    // Kind 0 marks an empty slot.
    if (kind == 0) return nullptr;
    ReferencePtr<Trap> trap = generator->clientTraps.Create(kind);
    if (trap) trap->ApplyReinforcement(setup->upgrades, setup->trapLevels[static_cast<size_t>(trapSlot)]);
    return trap;
}

bool World::AddTrap(int32_t playerNumber, int32_t trapSlot, float x, float y, float facingX, float facingY)
{
    // A slot without a client class is refused like a bad place: nothing goes to the server.
    const ReferencePtr<Trap> prototype = MakeTrapPrototype(playerNumber, trapSlot);
    return prototype && AddTrap(*prototype, playerNumber, trapSlot, x, y, facingX, facingY);
}

// True means that the place was allowed and the request was passed to SendCommand, not that a trap
// stands there. The trap itself appears when the server's creation record comes back.
bool World::AddTrap(const Trap& prototype, int32_t playerNumber, int32_t trapSlot, float x, float y, float facingX,
                    float facingY)
{
    if (IsFrozen() || !CanPlaceTrap(prototype, x, y)) return false;
    auto command = MakeReference<Command_C2S_AddTrap>();
    command->playerNumber = playerNumber;
    command->trapSlot = trapSlot;
    command->x = x;
    command->y = y;
    command->facingX = facingX;
    command->facingY = facingY;
    SendCommand(command);
    return true;
}

bool World::CanPlaceTrap(const Trap& trap, float x, float y)
{
    return JudgePlacement(trap, x, y) == Rules::Placement::kAllowed;
}

// Collects what the rule has to know, the money last reported by the server, the ground,
// entrances, goals and the two box tests, and leaves the verdict to Rules::JudgePlacement.
Rules::Placement World::JudgePlacement(const Trap& trap, float x, float y)
{
    // Nothing stands on a field that is not built yet.
    if (!IsBuilt()) return Rules::Placement::kOffField;
    const auto wallAt = [this](float px, float py) {
        return AnyInBox(kWallBit, kWallBit, px, py, kPlacementBox, kPlacementBox);
    };
    const Rules::PlacementQueries queries{
        .money = fields[0]->money,
        .ground = *stage,
        .entrances = stage->entrances,
        .goals = stage->goals,
        .trapStandsAt = [this](float px, float py) { return TrapStandsAt(px, py); },
        .wallAt = wallAt,
    };
    return Rules::JudgePlacement(queries, {trap.GetCost(), trap.tower, trap.summoner}, x, y);
}

bool World::TrapStandsAt(float x, float y)
{
    return AnyInBox(kTrapBit, kTrapBit, x, y, kPlacementBox, kPlacementBox);
}

float World::DistanceToNearestEntrance(float x, float y) const
{
    // Without a stage the distance is the largest float, so a test for being too near does not
    // succeed.
    if (!stage) return FLT_MAX;
    return Rules::DistanceToNearestEntrance(stage->entrances, x, y);
}

float World::DistanceToNearestGoal(float x, float y) const
{
    if (!stage) return FLT_MAX;
    return Rules::DistanceToNearestGoal(stage->goals, x, y);
}

// Attack is open at all times and selling depends on the tutorial; the rest are trap slots, and
// without a setup they are closed.
bool World::IsSlotEnabled(int32_t menuSlot) const
{
    if (menuSlot == Player::kMenuAttack) return true;
    if (menuSlot == Player::kMenuSell) return TutorialAllows(Tutorial::Hold::kSale);
    // The menu's trap entries follow its attack entry: menu slot 1 is trap slot 0.
    const Common::PlayerSetup* setup = GetSetup(localPlayerNumber);
    // Menu slot 3 asks for trap slot 2.
    return setup != nullptr && Rules::IsTrapSlotEnabled(*setup, menuSlot - 1);
}

// Derives the button from the start flags of the server. Outside the preparation phase, or before
// the world is built, it counts as started.
uint8_t World::GetStartButtonState() const
{
    if (phase != kStatePreparation || !IsBuilt()) return kStarted;
    const std::vector<bool>& flags = fields[0]->startFlags;
    // With fewer than two flags there is no partner to wait for: a set flag means started, a clear
    // or absent one that nobody is ready.
    if (flags.size() < 2) return !flags.empty() && flags[0] ? kStarted : kNobodyReady;
    if (flags[0] && flags[1]) return kStarted;
    if (!flags[0] && !flags[1]) return kNobodyReady;
    // Exactly one of the first two flags is set here. With flags {true, false}, player 0 is
    // waiting for the partner and player 1 is told that the partner waits; a local number outside
    // the list gets the latter too.
    const bool localReady = localPlayerNumber >= 0 && static_cast<size_t>(localPlayerNumber) < flags.size() &&
                            flags[static_cast<size_t>(localPlayerNumber)];
    return localReady ? kWaitingForPartner : kPartnerWaits;
}

}  // namespace KwM::Game
