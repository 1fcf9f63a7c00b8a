// The client world following the server: one decoded batch at a time, in five passes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "base/TextConversion.h"
#include "data/SaveData.h"
#include "model/client/ClientBullet.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/client/Enemy.h"
#include "model/client/Item.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/client/VoiceNames.h"
#include "model/client/World.h"
#include "model/command/ServerCommands.h"
#include "model/common/GameState.h"
#include "model/factory/Generator.h"
#include "model/rules/SlotRule.h"
#include "model/stage/StageCallback.h"
#include "model/stage/StageEventEnemy.h"

namespace KwM::Game {
namespace {

// Indices passed to SaveData's CountEvent; the limits below decide which records count.
constexpr int32_t kEventHardHit = 7;
constexpr int32_t kEventLongCombo = 8;
constexpr int32_t kEventNoSkillClear = 10;
constexpr int32_t kEventHostileDefeated = 16;
// Inclusive and tested for each death record, so three deaths that carry combos 30, 31 and 32
// count the event three times.
constexpr int32_t kLongCombo = 30;
// Low end included, high end excluded: a hit of 350 counts and a hit of 5000 does not.
constexpr int32_t kHardHitLow = 350;
constexpr int32_t kHardHitHigh = 5000;
// Width of one player's row in the flat powerUpCounters list; GetItem multiplies the player number
// by it.
constexpr size_t kPowerUpStats = World::kPowerUpSlots;

void CountEvent(int32_t index) { SaveData::Instance().CountEvent(index); }

// Scales the facing to unit length in place: (3, 4) has squared length 25, is divided by 5 and
// becomes (0.6, 0.8). A zero facing has no direction to keep and stays zero instead of being
// divided by zero.
void NormaliseFacing(float& facingX, float& facingZ)
{
    const float lengthSquared = facingX * facingX + facingZ * facingZ;
    // The tolerance is on the squared length, so a facing that is already near unit length skips
    // the root and keeps its exact values.
    if (std::fabs(lengthSquared - 1.0f) > 0.001f && lengthSquared > 0.0f) {
        const float length = std::sqrt(lengthSquared);
        facingX /= length;
        facingZ /= length;
    }
}

// Overwrites the common front part and keeps the length of the target. With two entries here and
// four in the record, two are copied; with one in the record, the second entry here keeps its old
// value.
template <class T>
void CopyCapped(std::vector<T>& into, const std::vector<T>& from)
{
    // The lists are as long as the room has players; a host's longer list adds nothing.
    const size_t count = std::min(into.size(), from.size());
    std::copy_n(from.begin(), count, into.begin());
}

// The common shape that both commands of a pair are reduced to, so that one piece of code can
// handle either.
struct AffecterChange {
    int32_t objectId;
    uint8_t type;
};

// The two commands of a pair are distinct classes: each is read as its own type.
template <class Increment, class Decrement>
AffecterChange ReadAffecterChange(const Command& command)
{
    // Whatever is not the increment is read as the decrement without a check, so a caller must
    // already know that the command is one of the two. The case labels in ApplyEvent see to that.
    if (command.GetId() == Increment::kId) {
        const auto& change = static_cast<const Increment&>(command);
        return {change.objectId, change.type};
    }
    const auto& change = static_cast<const Decrement&>(command);
    return {change.objectId, change.type};
}

}  // namespace

// Treats the batch as a full snapshot: team state and deaths first, then new mirrors, then the
// states, which also retire each mirror the batch has no state for, then hits, single events and
// the local echo. New mirrors come before the states so that a state record in the same batch can
// find its object. A batch without state records would therefore retire all mirrors that carry a
// server id.
void World::ApplyServerCommands(const CommandList& commands)
{
    // The passes use fields[0] without asking again, so an unbuilt world must stop here. The local
    // echo is left queued in that case.
    if (!IsBuilt() || closing) return;
    std::vector<const Command_S2C_CharactorStateCreated*> created;
    std::vector<const Command_S2C_CharactorState*> states;
    ApplyTeamState(commands, created, states);
    for (const Command_S2C_CharactorStateCreated* record : created) CreateMirror(*record);
    // Marked before the stale mirrors leave, so that an enemy that reached a goal leaves as an
    // escape; one that starts over at its spawn point stays, and a later death is a death.
    MarkEscapes(commands, true);
    // From here on the hit and event passes work with the HP and places of this batch.
    ApplyStates(states);
    // Takes the mark off the enemies that can still be found by id, which are those that stayed.
    MarkEscapes(commands, false);
    ApplyHits(commands);
    for (const ReferencePtr<Command>& command : commands) ApplyEvent(*command);
    // Last, so that this peer's own attacks start from the state the batch has just set.
    ApplyLocalEcho();
}

// A single sweep that applies team values and deaths in batch order and sorts the object records
// into two lists for the later passes. Deaths are handled here because the states pass may take
// the dying character out of its group, and the callback needs it still present.
void World::ApplyTeamState(const CommandList& commands, std::vector<const Command_S2C_CharactorStateCreated*>& created,
                           std::vector<const Command_S2C_CharactorState*>& states)
{
    Field& field = *fields[0];
    for (const ReferencePtr<Command>& command : commands) {
        // Borrowed pointers: the batch keeps the records alive, so the lists must not outlive the
        // call that received it.
        if (const auto* record = CommandCast<Command_S2C_CharactorStateCreated>(command.get())) created.push_back(record);
        if (const auto* record = CommandCast<Command_S2C_CharactorState>(command.get())) states.push_back(record);
        if (const auto* state = CommandCast<Command_S2C_State>(command.get())) {
            field.life = state->life;
            field.shield = state->shield;
            field.money = state->money;
            // Must be set before SetPhase below, which reads the wave index to choose the
            // conversation, the entrances and whether the preparation voice is heard.
            waveIndex = state->waveIndex;
            CopyCapped(field.respawnCountdowns, state->respawnCountdowns);
            // Converting a float that does not fit an int32_t is undefined, so NaN and infinity
            // become 0 and the rest is held within one thousand million either way, which fits.
            // The conversion then cuts the fraction: 12.7 becomes 12.
            const float gauge = std::isfinite(state->spellGauge) ? std::clamp(state->spellGauge, -1.0e9f, 1.0e9f) : 0.0f;
            // The record carries one gauge, and every entry of the list receives it.
            std::fill(field.spellGauges.begin(), field.spellGauges.end(), static_cast<int32_t>(gauge));
            CopyCapped(field.startFlags, state->startFlags);
            // A state code above kStateReturned is ignored and the current phase stays. The other
            // values of the record have been taken by then, so the phase callback sees them.
            if (state->gameState != phase && state->gameState <= kStateReturned) SetPhase(state->gameState);
        }
        if (const auto* die = CommandCast<Command_S2C_Die>(command.get())) {
            // A death whose character is unknown here raises no callback and no defeat count, but
            // its combo below still counts.
            if (Charactor* character = FindCharactorById(die->objectId)) {
                if (callbacks.enemyDefeated) {
                    callbacks.enemyDefeated(*character, die->scoreWeight, die->comboCount, die->money, false);
                }
                // The callback hears of each character found; the save data counts only the
                // hostile ones.
                if (character->IsHostile()) CountEvent(kEventHostileDefeated);
            }
            if (die->comboCount >= kLongCombo) CountEvent(kEventLongCombo);
        }
    }
}

// Sends a creation record to the maker for its object type; an unknown type creates nothing.
void World::CreateMirror(const Command_S2C_CharactorStateCreated& record)
{
    // -1 is the id of objects the server never knew; a character must carry the server's id.
    const bool character = record.objectType == kObjectHeroine || record.objectType == kObjectEnemy;
    if (character && record.objectId == -1) return;
    switch (record.objectType) {
    case kObjectHeroine: CreateHeroine(record); break;
    case kObjectEnemy: CreateEnemy(record); break;
    case kObjectTrap: CreateTrap(record); break;
    case kObjectBullet: CreateBullet(record); break;
    case kObjectItem: CreateItem(record); break;
    default: break;
    }
}

// A kind without a client class is skipped: the host's batch is outside input.
void World::CreateHeroine(const Command_S2C_CharactorStateCreated& record)
{
    ReferencePtr<Player> heroine = generator->clientHeroines.Create(record.kind);
    if (!heroine) return;
    ApplyCreatedState(*heroine, record);
    // Her own player's upgrades, as the server grew her with them, whoever this peer is.
    if (const Common::PlayerSetup* setup = GetSetup(record.playerNumber)) heroine->ApplyReinforcement(setup->upgrades);
    // Her HP travels rounded up; so is the maximum it is shown against, or a whole heroine would
    // show a bar a fraction short of full.
    heroine->maxHp = std::ceil(heroine->maxHp);
    // Added only once the id is set, since the field's Admit asserts that a heroine or an enemy
    // does not carry -1.
    AddObject(heroine.get(), 0);
}

// Builds the enemy from its kind, then lays the stage's parameter row over it, then the record.
// The maximum HP comes from the record and not from the stage row.
void World::CreateEnemy(const Command_S2C_CharactorStateCreated& record)
{
    ReferencePtr<Enemy> enemy = generator->clientEnemies.Create(record.kind);
    if (!enemy) return;
    // An index outside the stage's table leaves the factors and flags that the class came with.
    if (record.parameterIndex < stage->enemyParameters.size()) {
        const Common::EnemyParameter& parameter = stage->enemyParameters[record.parameterIndex];
        // Multiplied onto the factor of the class, where the other values replace theirs: a class
        // factor of 2 with a row of 1.5 gives 3.
        enemy->baseAttackFactor *= parameter.attack;
        enemy->mode = parameter.mode ? 1 : 0;
        enemy->boss = parameter.isBoss;
        enemy->large = enemy->baseLarge = parameter.isLarge;
        enemy->heroineAttackFactor = parameter.playerDamageEfficacy;
        enemy->trapAttackFactor = parameter.trapDamageEfficacy;
    }
    ApplyCreatedState(*enemy, record);
    AddObject(enemy.get(), 0);
}

// Unlike a character, a new trap takes its HP from its own grown maximum and not from the record;
// a state record with HP left then corrects it in ApplyStates.
void World::CreateTrap(const Command_S2C_CharactorStateCreated& record)
{
    ReferencePtr<Trap> trap = generator->clientTraps.Create(record.kind);
    if (!trap) return;
    // A slot or an owner the room does not have brings no reinforcement. The levels are those of
    // the kind: the host may hold the owner's slots in another order than this world does.
    const Common::PlayerSetup* owner = GetSetup(record.playerNumber);
    // For a trap the parameter index is the owner's trap slot, so it is held against the number of
    // slots.
    if (owner != nullptr && record.parameterIndex < kTrapSlots) {
        trap->ApplyReinforcement(owner->upgrades, Rules::LevelsOfKind(*owner, record.kind, record.parameterIndex));
    }
    // Its HP travels rounded up and its maximum never does: the maximum grown as the server grew it
    // is rounded so too, or a whole wall would hold more than its maximum and offer another refund.
    trap->hp = trap->maxHp = std::ceil(trap->maxHp);
    // ApplyLocalEcho compares this number with the local player's to find the traps whose attacks
    // it may show.
    trap->ownerPlayerNumber = record.playerNumber;
    ApplyTrapState(*trap, record.objectId, record.x, record.y, record.facingX, record.facingY, record.actionState);
    AddObject(trap.get(), 0);
}

// A kind without a simulated class is not dropped as other objects are: it becomes a
// ClientRenderedBullet, which is built from the kind alone.
void World::CreateBullet(const Command_S2C_CharactorStateCreated& record)
{
    ReferencePtr<ClientBaseBullet> bullet;
    if (ReferencePtr<ClientBullet> simulated = generator->clientBullets.Create(record.kind)) {
        // For a bullet the variant field carries the owner's player number. Only the simulated
        // class is given it.
        simulated->ownerPlayerNumber = record.variant;
        bullet = simulated;
    } else {
        bullet = MakeReference<ClientRenderedBullet>(record.kind);
    }
    bullet->objectId = record.objectId;
    // The record's y lies on the ground plane and goes in as the third coordinate; the height is a
    // field of its own.
    FollowServer(*bullet, record.x, record.height, record.y);
    bullet->directionX = record.facingX;
    bullet->directionZ = record.facingY;
    // The field shared with HP holds a bullet's size in thirty-seconds: 32 gives a factor of 1 and
    // 48 gives 1.5.
    bullet->sizeFactor = static_cast<float>(record.hpOrSize) / 32.0f;
    AddObject(bullet.get(), 0);
}

// An item keeps its server id in itemId, which ApplyStates looks up later; a kind without a class
// is skipped.
void World::CreateItem(const Command_S2C_CharactorStateCreated& record)
{
    ReferencePtr<Item> item = generator->clientItems.Create(record.kind);
    if (!item) return;
    item->itemId = record.objectId;
    FollowServer(*item, record.x, record.height, record.y);
    AddObject(item.get(), 0);
}

// The part of creation that heroines and enemies share. It places the mirror outright with
// FollowServer, as a new object has no earlier place to move on from.
void World::ApplyCreatedState(Charactor& character, const Command_S2C_CharactorStateCreated& record)
{
    character.objectId = record.objectId;
    character.SetHP(static_cast<float>(record.hpOrSize));
    character.playerNumber = record.playerNumber;
    character.facingX = record.facingX;
    character.facingZ = record.facingY;
    // The facing comes from the record as it was sent, so it is brought to unit length before
    // anything uses it.
    NormaliseFacing(character.facingX, character.facingZ);
    // The record's mp field has two meanings: a heroine's MP, or an enemy's maximum HP. An enemy
    // that arrives with mp 0 and 120 HP gets a maximum of 120.
    if (character.GetObjectType() == kObjectHeroine) {
        character.mp = record.mp;
    } else if (auto* enemy = dynamic_cast<Enemy*>(&character)) {
        // The server's maximum, whatever scaled it (the stage, a mode, a side, a summoner's
        // levels); never below the HP it arrives with, for a host that sends none.
        enemy->maxHp = std::max(static_cast<float>(record.mp), static_cast<float>(record.hpOrSize));
        enemy->hostile = record.side != 0;
        enemy->SetStateCode(record.actionState);
        enemy->ownerPlayerNumber = record.variant;
    }
    FollowServer(character, record.x, 0.0f, record.y);
}

// Shared by creation and by the states pass. HP is left to the callers because they differ: a new
// trap starts full, a later record sets what is left.
void World::ApplyTrapState(Trap& trap, int32_t objectId, float x, float z, float facingX, float facingZ,
                           uint8_t actionState)
{
    trap.objectId = objectId;
    FollowServer(trap, x, 0.0f, z);
    trap.facingX = facingX;
    trap.facingZ = facingZ;
    trap.SetStateCode(actionState);
}

// Brings one heroine or enemy up to its state record. SetHP may take the character out of its
// group at once, so the caller must hold a reference to it and must not be walking the live group.
void World::ApplyCharactorState(Charactor& character, const Command_S2C_CharactorState& record)
{
    character.objectId = record.objectId;
    character.SetHP(static_cast<float>(record.hp));
    if (character.GetObjectType() == kObjectHeroine) {
        // Set before the early return below, so that the local heroine gets her MP as well as her
        // HP.
        character.mp = record.mp;
        // The local heroine moves by this peer's input; only the server's HP and MP reach it.
        if (character.playerNumber == localPlayerNumber) return;
        // Another player's heroine is kept on the ground at height 0, while an enemy further down
        // uses the height in its record.
        FollowServerSmoothly(character, record.x, 0.0f, record.y, record.facingX, record.facingY);
        character.SetStateCode(record.actionState);
        return;
    }
    // The side is read again with every record, so an enemy that changes sides is followed here.
    if (auto* enemy = dynamic_cast<Enemy*>(&character)) enemy->hostile = record.side != 0;
    character.SetStateCode(record.actionState);
    FollowServerSmoothly(character, record.x, record.height, record.y, record.facingX, record.facingY);
}

// Matches state records to mirrors by id. Each mirror takes its record and is updated; one that
// finds none is collected as stale and leaves at the end. A record that matches no mirror is
// dropped, since only a creation record makes an object.
void World::ApplyStates(const std::vector<const Command_S2C_CharactorState*>& states)
{
    std::unordered_map<int32_t, const Command_S2C_CharactorState*> latest;
    // A later record for the same id replaces the earlier one, so of two records for id 7 only the
    // second is applied.
    for (const Command_S2C_CharactorState* record : states) latest[record->objectId] = record;
    // Hands a record out once and removes it. One map serves all object types, so an id has to be
    // unique across them: a second object with the same id would find nothing and be counted as
    // stale.
    const auto take = [&latest](int32_t id) -> const Command_S2C_CharactorState* {
        const auto found = latest.find(id);
        if (found == latest.end()) return nullptr;
        const Command_S2C_CharactorState* record = found->second;
        latest.erase(found);
        return record;
    };

    // Holds references, so the objects stay alive until the last loop, and none of them is removed
    // while the groups are still being matched.
    std::vector<ReferencePtr<Object>> stale;
    Field& field = *fields[0];
    for (const ObjectType type : {kObjectHeroine, kObjectEnemy, kObjectTrap, kObjectBullet, kObjectItem}) {
        // A copy: a state with no HP left removes its character from the group at once.
        const std::vector<ReferencePtr<Object>> members = field.Group(type);
        for (const ReferencePtr<Object>& object : members) {
            if (!object) continue;
            if (type == kObjectHeroine || type == kObjectEnemy) {
                auto& character = static_cast<Charactor&>(*object);
                if (const auto* record = take(character.objectId)) ApplyCharactorState(character, *record);
                else stale.push_back(object);
            } else if (type == kObjectTrap) {
                auto& trap = static_cast<Trap&>(*object);
                if (const auto* record = take(trap.objectId)) {
                    ApplyTrapState(trap, record->objectId, record->x, record->y, record->facingX, record->facingY,
                                   record->actionState);
                    // A trap with none left goes with the record that no longer comes.
                    if (record->hp > 0) trap.hp = static_cast<float>(record->hp);
                } else {
                    stale.push_back(object);
                }
            } else if (type == kObjectBullet) {
                auto& bullet = static_cast<ClientBaseBullet&>(*object);
                if (bullet.objectId == -1) continue;  // this peer's own shot
                if (const auto* record = take(bullet.objectId)) {
                    FollowServer(bullet, record->x, record->height, record->y);
                    bullet.directionX = record->facingX;
                    bullet.directionZ = record->facingY;
                } else {
                    stale.push_back(object);
                }
            } else {
                auto& item = static_cast<Item&>(*object);
                // An item without a server id has no record to wait for, so its absence from the
                // batch does not make it stale.
                if (item.itemId == -1) continue;
                if (const auto* record = take(item.itemId))
                    FollowServer(item, record->x, record->height, record->y);
                else stale.push_back(object);
            }
        }
    }
    // Characters and traps go through their death; bullets and items simply leave.
    for (const ReferencePtr<Object>& object : stale) {
        // Decides how the object leaves, and makes the cast below valid: what is neither bullet
        // nor item was collected as a heroine, an enemy or a trap, and these have HP.
        const ObjectType type = object->GetObjectType();
        if (type == kObjectBullet || type == kObjectItem) RemoveObject(object.get(), object->fieldNumber);
        else static_cast<HPObject&>(*object).SetHP(0.0f);
    }
}

// Reports damage to characters only and does not subtract it, as the states pass has already set
// the HP. A hit on an id that is no character here is skipped.
void World::ApplyHits(const CommandList& commands)
{
    for (const ReferencePtr<Command>& command : commands) {
        if (const auto* damage = CommandCast<Command_S2C_Damage>(command.get())) {
            Charactor* character = FindCharactorById(damage->objectId);
            if (character == nullptr) continue;
            if (callbacks.damage) callbacks.damage(*character, damage->damage);
            character->lastHitDirection = {damage->hitX, damage->hitHeight, damage->hitY};
            if (damage->damage >= kHardHitLow && damage->damage < kHardHitHigh) CountEvent(kEventHardHit);
        }
    }
}

// Run twice around the states pass, to set the mark and to take it back. The cast yields null both
// for an unknown id and for a character that is no enemy, so one test covers both.
void World::MarkEscapes(const CommandList& commands, bool escaping)
{
    for (const ReferencePtr<Command>& command : commands) {
        if (const auto* escape = CommandCast<Command_S2C_Escape>(command.get())) {
            if (auto* enemy = dynamic_cast<Enemy*>(FindCharactorById(escape->objectId))) enemy->escaped = escaping;
        }
    }
}

// Looks through every field and returns the first trap with the id, or null.
Trap* World::FindTrapById(int32_t objectId) const
{
    for (const auto& field : fields) {
        for (const ReferencePtr<Object>& object : field->Group(kObjectTrap)) {
            auto* trap = static_cast<Trap*>(object.get());
            if (trap != nullptr && trap->objectId == objectId) return trap;
        }
    }
    return nullptr;
}

// Handles one command of the batch, in batch order. Each case looks up its object by id and does
// nothing when it is not there, since the states pass may just have removed it.
void World::ApplyEvent(const Command& command)
{
    const Common::PlayerSetup* localSetup = GetSetup(localPlayerNumber);
    switch (command.GetId()) {
    case Command_C2A_Player::kId: {
        const auto& player = *CommandCast<Command_C2A_Player>(&command);
        // Where a heroine's own client reports she walked, taken as the server takes it: for a
        // heroine only.
        Charactor* character = FindCharactorById(player.objectId);
        if (character == nullptr || character->GetObjectType() != kObjectHeroine) break;
        FollowServer(*character, player.x, 0.0f, player.y);
        character->TurnTowards(player.facingX, player.facingY);
        character->SetStateCode(player.actionState);
        break;
    }
    case Command_S2C_Attack::kId: {
        const auto& attack = *CommandCast<Command_S2C_Attack>(&command);
        // This peer's own attacks already showed from the local echo.
        Charactor* character = FindCharactorById(attack.objectId);
        // The counterpart of ApplyLocalEcho, which fires for the local player's characters only;
        // without this test an own shot would appear twice.
        if (character != nullptr && character->playerNumber != localPlayerNumber) character->FireBullet(attack.skillNumber);
        if (Trap* trap = FindTrapById(attack.objectId)) trap->OnExecute();
        break;
    }
    case Command_S2C_ShowingCutin::kId:
        if (callbacks.spellCutin) callbacks.spellCutin(*this, 0, CommandCast<Command_S2C_ShowingCutin>(&command)->heroineKind);
        break;
    case Command_S2C_ComboVoice::kId:
        // Played only in a room with a single player, whose heroine is then player 0.
        if (stageUserParameter->setups.size() != 1) break;
        if (const Player* heroine = FindPlayer(0); heroine != nullptr && localSetup != nullptr) {
            if (callbacks.voiceName) callbacks.voiceName(GetHeroineVoice(localSetup->heroine, 3));
            if (callbacks.heroineVoice) callbacks.heroineVoice(heroine->GetPlayerKind(), 3);
        }
        break;
    case Command_S2C_IncVisualAffecter::kId:
    case Command_S2C_DecVisualAffecter::kId: {
        const bool increment = command.GetId() == Command_S2C_IncVisualAffecter::kId;
        const AffecterChange change = ReadAffecterChange<Command_S2C_IncVisualAffecter, Command_S2C_DecVisualAffecter>(command);
        // The command does not say whether the id belongs to a character or a trap, so both are
        // looked up and the one that is missing is skipped as null.
        for (HPObject* object : {static_cast<HPObject*>(FindCharactorById(change.objectId)),
                                 static_cast<HPObject*>(FindTrapById(change.objectId))}) {
            if (object == nullptr) continue;
            if (increment) object->IncVisualAffecter(change.type);
            else object->DecVisualAffecter(change.type);
        }
        break;
    }
    case Command_S2C_IncObjectAffecter::kId:
    case Command_S2C_DecObjectAffecter::kId: {
        const AffecterChange change = ReadAffecterChange<Command_S2C_IncObjectAffecter, Command_S2C_DecObjectAffecter>(command);
        // This pair reaches characters only; traps are not searched as they are for the visual
        // pair.
        Charactor* character = FindCharactorById(change.objectId);
        if (character == nullptr) break;
        if (command.GetId() == Command_S2C_IncObjectAffecter::kId) character->IncObjectAffecter(change.type);
        else character->DecObjectAffecter(change.type);
        break;
    }
    case Command_S2C_WarpCharacter::kId: {
        const auto& warp = *CommandCast<Command_S2C_WarpCharacter>(&command);
        // Places the character outright and makes no exception for the local heroine, whose
        // position the state records leave alone.
        if (Charactor* character = FindCharactorById(warp.objectId)) FollowServer(*character, warp.x, 0.0f, warp.y);
        break;
    }
    case Command_S2C_KnockBack::kId: {
        const auto& push = *CommandCast<Command_S2C_KnockBack>(&command);
        if (auto* heroine = dynamic_cast<Player*>(FindCharactorById(push.objectId))) {
            // Only stored on the heroine here; nothing is moved in this case. The command's y is
            // the z of the world.
            heroine->knockBackX = push.knockBackX;
            heroine->knockBackZ = push.knockBackY;
        }
        break;
    }
    case Command_S2C_Alert::kId: {
        const auto& alert = *CommandCast<Command_S2C_Alert>(&command);
        if (callbacks.alert) callbacks.alert({alert.x, alert.y});
        break;
    }
    case Command_S2C_GetItem::kId: {
        const auto& item = *CommandCast<Command_S2C_GetItem>(&command);
        Player* heroine = FindPlayer(item.playerNumber);
        // A stat index the counters do not have raises nothing.
        if (heroine == nullptr || item.statIndex < 0 || static_cast<size_t>(item.statIndex) >= kPowerUpStats) break;
        if (item.itemKind == 0) {
            Field* field = heroine->GetWorld()->GetField(0);
            // The counters lie in one flat list, one row per player: stat 2 of player 1 is at
            // kPowerUpStats + 2. The size test that follows ignores a row the list does not have.
            const size_t counter = static_cast<size_t>(item.playerNumber) * kPowerUpStats + item.statIndex;
            if (counter < field->powerUpCounters.size()) ++field->powerUpCounters[counter];
        }
        // Called for every item kind, not only for kind 0, which raises a counter.
        if (heroine->onItem) heroine->onItem(item.itemKind, item.statIndex);
        break;
    }
    case Command_S2C_DetermineStageResult::kId:
        if (callbacks.stageResult) callbacks.stageResult(MakeStageResult(command));
        break;
    case Command_S2C_BossCutin::kId: {
        const auto& cutin = *CommandCast<Command_S2C_BossCutin>(&command);
        // The end of a cut-in clears both fields, -1 standing for no boss, and calls no callback.
        if (cutin.finished != 0) {
            bossCutin = false;
            cutinBossId = -1;
            break;
        }
        // Held before the presentation hears of it: a cut-in it does not show it ends at once.
        bossCutin = true;
        cutinBossId = cutin.bossId;
        // May be null when the boss is not in this world; the callback is still called and has to
        // accept that, while the voice name is skipped.
        auto* boss = dynamic_cast<Enemy*>(FindCharactorById(cutin.bossId));
        if (callbacks.bossCutin) callbacks.bossCutin(boss);
        if (boss != nullptr && callbacks.voiceName) {
            // The stage id is taken apart by bits: 0x00410203 gives the character 0x41 from the
            // upper half and the number 2 from the byte below it.
            const int32_t id = stage->stageId;
            callbacks.voiceName(GetBossVoice(boss->GetEnemyKind(), static_cast<char16_t>(id >> 16), (id >> 8) & 0xFF, waveIndex));
        }
        break;
    }
    case Command_S2C_Pause::kId:
        // Set before the callback so that it already finds the world paused. SendPauseResume only
        // asks the server; the flag changes when the answer arrives here.
        paused = true;
        if (callbacks.pause) callbacks.pause();
        break;
    case Command_S2C_Resume::kId:
        paused = false;
        break;
    case Command_S2C_Achievement::kId:
        // Numbers the save data does not count are ignored there.
        CountEvent(CommandCast<Command_S2C_Achievement>(&command)->achievementNumber);
        break;
    // Creation, state, team, death, damage and escape records end here without effect, as the
    // earlier passes have used them.
    default:
        break;
    }
}

// Takes the heroine from the local player's setup and not from the field, so the voice does not
// depend on her being present. Without a setup nothing is said.
void World::SayHeroineVoice(int32_t voice)
{
    const Common::PlayerSetup* localSetup = GetSetup(localPlayerNumber);
    if (localSetup == nullptr) return;
    if (callbacks.voiceName) callbacks.voiceName(GetHeroineVoice(localSetup->heroine, voice));
    if (callbacks.heroineVoice) callbacks.heroineVoice(localSetup->heroine, voice);
}

void World::ApplyLocalEcho()
{
    CommandList echo;
    // Emptied by a swap before the loop, so an attack queued while these are shown goes into the
    // fresh list and waits for the next batch instead of disturbing the iteration.
    echo.swap(localEcho);
    for (const ReferencePtr<Command>& command : echo) {
        const auto* attack = CommandCast<Command_S2C_Attack>(command.get());
        if (attack == nullptr) continue;
        Charactor* character = FindCharactorById(attack->objectId);
        // Only the local player's own characters and traps react to the echo.
        if (character != nullptr && character->playerNumber == localPlayerNumber) character->FireBullet(attack->skillNumber);
        Trap* trap = FindTrapById(attack->objectId);
        if (trap != nullptr && trap->ownerPlayerNumber == localPlayerNumber) trap->OnExecute();
    }
}

// Joins the outcome the server decided with the unlocks listed by the stage. The command must be a
// DetermineStageResult, as the cast is not tested. The unlocks are filled in even when the stage
// was not cleared, so a reader has to look at cleared first.
Common::StageResult World::MakeStageResult(const Command& command) const
{
    const auto& determined = *CommandCast<Command_S2C_DetermineStageResult>(&command);
    Common::StageResult result;
    result.cleared = determined.cleared;
    result.stageKey = stage->stageId;
    result.score = determined.score;
    result.rank = determined.rank;
    result.elapsedTicks = determined.elapsedTicks;
    if (const Common::PlayerSetup* setup = GetSetup(localPlayerNumber)) result.heroineKind = setup->heroine;
    result.unlockedHeroines.insert(stage->heroineUnlocks1.begin(), stage->heroineUnlocks1.end());
    result.unlockedHeroines.insert(stage->heroineUnlocks2.begin(), stage->heroineUnlocks2.end());
    result.unlockedTraps.insert(stage->trapUnlocks1.begin(), stage->trapUnlocks1.end());
    result.unlockedTraps.insert(stage->trapUnlocks2.begin(), stage->trapUnlocks2.end());
    for (const Common::FollowUp& followUp : stage->followUps) {
        // Only the follow-ups listed for the difficulty being played are passed on.
        if (followUp.difficulty == stage->currentDifficulty) result.unlockedStages.push_back({followUp.stageKey, followUp.value});
    }
    return result;
}

// Prepares what the new phase needs, switches, tells the presentation, and only then plays voices
// and counts. That way the callback finds the new phase with its conversation and entrances in
// place.
void World::SetPhase(GameState newPhase)
{
    if (newPhase == phase) return;
    // Tested against the old phase, so it has to stand before the assignment below.
    if (phase == kStateConversation && conversation) conversation->Reset();
    if (newPhase == kStateConversation && !online) LoadWaveConversation();
    if (newPhase == kStatePreparation) FillNextWaveEntrances();
    phase = newPhase;
    if (callbacks.phaseChanged) callbacks.phaseChanged(*this);
    // The preparation before the first wave, index 0, has no voice.
    if (newPhase == kStatePreparation && waveIndex > 0) SayHeroineVoice(1);
    if (newPhase == kStateWave) {
        SayHeroineVoice(0);
        // A copy, so a change to the group during the loop cannot upset it. Every heroine goes
        // back to the attack entry of the menu when a wave starts, not only the local one.
        std::vector<ReferencePtr<Object>> heroines = fields[0]->Group(kObjectHeroine);
        for (const ReferencePtr<Object>& heroine : heroines) {
            if (heroine) static_cast<Player&>(*heroine).SelectTrapSlot(Player::kMenuAttack);
        }
    }
    if (newPhase == kStateCleared) {
        SayHeroineVoice(2);
        if (noSkillUsed) CountEvent(kEventNoSkillClear);
    }
    if (newPhase == kStateCleared || newPhase == kStateFailed) {
        resultCountdown = online ? kResultCountdownOnline : kResultCountdownOffline;
    }
}

// The story conversation of the current wave, when the stage has one and its script loads; a
// damaged script is reported and the wave goes on without it.
void World::LoadWaveConversation()
{
    const auto name = stage->conversations.find(waveIndex);
    const std::shared_ptr<Common::StageCallback> loader = Common::StageCallback::Current();
    // The end test comes before any use of the entry, which must not be read when the stage has no
    // conversation for this wave.
    if (name == stage->conversations.end() || !loader || !loader->loadConversation || !conversation) return;
    std::vector<uint8_t> bytes;
    // A script that cannot be fetched or is empty is passed over in silence; only one that fails
    // to load is reported.
    if (!loader->loadConversation(bytes, name->second) || bytes.empty()) return;
    if (!conversation->LoadScript(bytes)) {
        std::fprintf(stderr, "conversation: the script \"%s\" is damaged (%s); the wave starts without it\n",
                     RTS::Utf16ToUtf8String(name->second).c_str(), conversation->GetLoadError().c_str());
    }
}

// The distinct entrances of the enemy events of the coming wave, in event order.
void World::FillNextWaveEntrances()
{
    // Cleared first, so a wave without enemies leaves the list empty and not with the entrances of
    // the wave before.
    nextWaveEntrances.clear();
    for (const Common::StageEventLane& lane : stage->GetCurrentDifficulty().lanes) {
        // Each lane counts its own waves from 0. With waveIndex 1, a lane of enemy at 2, wave end,
        // enemies at 3, 3 and 1, wave end gives the list 3, 1.
        int32_t wave = 0;
        for (const Common::StageEventPtr& event : lane) {
            if (!event) continue;
            if (event->GetKind() == Common::StageEvent::kWaveEnd) ++wave;
            if (wave != waveIndex || event->GetKind() != Common::StageEvent::kEnemy) continue;
            const int32_t entrance = static_cast<const Common::StageEventEnemy&>(*event).entrance;
            // A plain search keeps the order of first appearance, lane after lane, which a sorted
            // set would lose.
            if (std::find(nextWaveEntrances.begin(), nextWaveEntrances.end(), entrance) == nextWaveEntrances.end()) {
                nextWaveEntrances.push_back(entrance);
            }
        }
    }
}

}  // namespace KwM::Game
