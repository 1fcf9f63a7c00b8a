// What the clients learn of the server world every sixth tick, and the debug snapshot of a game's
// wave, money and traps.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/BinaryReader.h"
#include "base/BinaryWriter.h"
#include "data/FileBytes.h"
#include "model/command/ServerCommands.h"
#include "model/factory/Generator.h"
#include "model/server/SEnemy.h"
#include "model/server/SItem.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"
#include "model/server/ServerBullet.h"

namespace KwM::Game {
namespace {

constexpr int32_t kMaxPackedLife = 254;
constexpr int32_t kMaxPackedMoney = 65534;
constexpr int32_t kMaxPackedShield = 255;
constexpr float kMaxPackedPoints = 65534.0f;
constexpr uint8_t kNoParameter = 255;
// Five values of four bytes for each trap: kind, x, z and the two facing components, in the order
// SaveState writes them.
constexpr size_t kSnapshotTrapBytes = 20;
// Wave, money, the power-up counters and the trap count, four bytes each.
constexpr size_t kSnapshotHeaderBytes = 4 + 4 + 4 * SWorld::kPowerUpSlots + 4;

// Values that outgrow their field in a long game travel as the nearest value the field holds; the
// first time it happens is reported, since it hints at a kind's runaway value.
int32_t Saturate(int32_t value, int32_t top, const char* what)
{
    if (value >= 0 && value <= top) return value;
    // One flag serves every caller: once a life value has been reported, a later money value is
    // limited silently.
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr, "SWorld: %s %d does not fit its field; sent as the nearest value that does\n", what, value);
    }
    // With a top of 65534, 70000 travels as 65534 and -5 as 0.
    return std::clamp(value, 0, top);
}

// HP and MP travel rounded up.
uint16_t RoundUp(float value)
{
    // Rounding up keeps the living visible as such: 0.2 HP travels as 1, and only 0 or less
    // travels as 0.
    const float up = std::ceil(value);
    if (!(up >= 0.0f)) return 0;  // negative or not a number
    // The limit comes before the cast, because a float beyond the range of the target type has no
    // defined conversion.
    return static_cast<uint16_t>(std::min(up, kMaxPackedPoints));
}

uint8_t ParameterByte(int32_t index)
{
    // The value is cut to eight bits, so an index has to stay below 255 to be told apart from no
    // parameter.
    return index < 0 ? kNoParameter : static_cast<uint8_t>(index);
}

bool IsAlive(const SObject& object)
{
    const ObjectType type = object.GetObjectType();
    // Relies on the order of the ObjectType values: those after kObjectTrap count as alive without
    // an HP check, and those up to it must be SHPObjects for the cast to hold.
    return type > kObjectTrap || static_cast<const SHPObject&>(object).hp > 0.0f;
}

// Works for any record with these fields. The ground plane is x and z in the world but x and y in
// the record, so z goes into y.
template <class Record>
void FillCharactor(Record& record, const SCharactor& character)
{
    record.objectId = character.objectId;
    record.actionState = character.GetActionState();
    record.hp = RoundUp(character.hp);
    record.facingX = character.facingX;
    record.facingY = character.facingZ;
    record.x = character.x;
    record.y = character.z;
}

}  // namespace

// Builds one batch in a fixed order: the shared state, the creation records, the state records,
// then the queued events. Events thus come after the records of the objects they may name, and
// they are sent even when field 0 does not exist.
void SWorld::CollectStateCommands(CommandList& commands)
{
    Field* field = GetField(0);
    if (field != nullptr) {
        PackShared(commands);
        // The first pass takes the objects not yet announced, and PackObject marks them. The
        // second takes the announced ones, so a new object gets both a creation record and a state
        // record in the same batch.
        for (const bool creation : {true, false}) {
            field->BeginPass();
            for (const ObjectType type : {kObjectHeroine, kObjectEnemy, kObjectTrap, kObjectBullet, kObjectItem}) {
                for (const ReferencePtr<SObject>& object : field->Group(type)) {
                    if (object && IsAlive(*object) && object->announced != creation) PackObject(*object, commands, creation);
                }
            }
            field->EndPass();
        }
    }
    for (ReferencePtr<Command>& event : outgoingEvents) commands.push_back(std::move(event));
    // The events have been moved out, so the emptied pointers must go before the next batch is
    // collected.
    outgoingEvents.clear();
}

void SWorld::PackShared(CommandList& commands)
{
    // Dereferences field 0 without a check; CollectStateCommands calls this only when it exists.
    const Field& field = *GetField(0);
    auto state = MakeReference<Command_S2C_State>();
    state->gameState = gameState;
    // Limiting comes before narrowing: a life of 300 is sent as 254, where the bare cast would
    // have made it 44.
    state->life = static_cast<uint8_t>(Saturate(field.life, kMaxPackedLife, "life"));
    state->shield = static_cast<uint8_t>(Saturate(shield, kMaxPackedShield, "shield"));
    state->money = static_cast<uint16_t>(Saturate(field.money, kMaxPackedMoney, "money"));
    state->waveIndex = waveIndex;
    state->spellGauge = spellGauge;
    state->respawnCountdowns = field.respawnCountdowns;
    state->startFlags = field.startFlags;
    commands.emplace_back(std::move(state));
}

// Writes one record, full on creation and short afterwards. Kind, owner and parameter index travel
// only in the creation record, so a later change to them does not reach the clients this way.
void SWorld::PackObject(SObject& object, CommandList& commands, bool creation)
{
    const ObjectType type = object.GetObjectType();
    if (creation) {
        auto record = MakeReference<Command_S2C_CharactorStateCreated>();
        record->objectId = object.objectId;
        record->objectType = static_cast<uint8_t>(type);
        record->x = object.x;
        record->y = object.z;
        if (type == kObjectHeroine) {
            const auto& heroine = static_cast<const SPlayer&>(object);
            record->kind = heroine.GetPlayerKind();
            record->playerNumber = static_cast<int8_t>(heroine.playerNumber);
            record->hpOrSize = RoundUp(heroine.hp);
            record->mp = RoundUp(heroine.mp);
            record->facingX = heroine.facingX;
            record->facingY = heroine.facingZ;
        } else if (type == kObjectEnemy) {
            const auto& enemy = static_cast<const SEnemy&>(object);
            record->kind = enemy.GetEnemyKind();
            record->playerNumber = -1;
            // For an enemy the owner goes into variant, while playerNumber stays -1.
            record->variant = static_cast<int8_t>(enemy.ownerPlayerNumber);
            record->actionState = enemy.GetActionState();
            record->side = enemy.hostile ? 1 : 0;
            record->hpOrSize = RoundUp(enemy.hp);
            // An enemy has no MP: the field brings its maximum HP, rounded as the HP is, since the
            // kinds scale it in ways no client could work out (a summoner's levels, an ally's share).
            record->mp = RoundUp(enemy.maxHp);
            record->parameterIndex = ParameterByte(enemy.stageArgument);
            record->facingX = enemy.facingX;
            record->facingY = enemy.facingZ;
        } else if (type == kObjectBullet) {
            const auto& bullet = static_cast<const ServerBullet&>(object);
            record->kind = bullet.GetBulletKind();
            record->variant = static_cast<int8_t>(bullet.attacker);
            // The size travels in steps of 1/32, so 1.5 becomes 48. It is cut to a whole number
            // first, so that RoundUp does not raise it: 1.02 gives 32.64 and is sent as 32.
            record->hpOrSize = RoundUp(std::trunc(bullet.sizeFactor * 32.0f));
            // A bullet has its velocity in the facing fields, not a unit direction.
            record->facingX = bullet.velocityX;
            record->facingY = bullet.velocityZ;
            record->height = bullet.y;
        } else if (type == kObjectItem) {
            record->kind = static_cast<const SItem&>(object).GetItemKind();
            record->height = object.y;
        } else {
            const auto& trap = static_cast<const STrap&>(object);
            record->kind = trap.GetTrapKind();
            record->playerNumber = static_cast<int8_t>(trap.ownerPlayerNumber);
            record->actionState = trap.GetActionState();
            record->parameterIndex = ParameterByte(trap.trapSlot);
            record->facingX = trap.facingX;
            record->facingY = trap.facingZ;
        }
        // From here on the object belongs to the second pass of CollectStateCommands.
        object.announced = true;
        commands.emplace_back(std::move(record));
        return;
    }
    auto record = MakeReference<Command_S2C_CharactorState>();
    if (type == kObjectBullet || type == kObjectItem) {
        record->objectId = object.objectId;
        if (type == kObjectBullet) {
            record->facingX = static_cast<const ServerBullet&>(object).velocityX;
            record->facingY = static_cast<const ServerBullet&>(object).velocityZ;
        }
        record->x = object.x;
        record->y = object.z;
        record->height = object.y;
    } else if (type == kObjectTrap) {
        const auto& trap = static_cast<const STrap&>(object);
        record->objectId = trap.objectId;
        record->actionState = trap.GetActionState();
        record->facingX = trap.facingX;
        record->facingY = trap.facingZ;
        record->x = trap.x;
        record->y = trap.z;
        // The clients show the HP and offer a barricade's refund from it.
        record->hp = RoundUp(trap.hp);
    } else {
        const auto& character = static_cast<const SCharactor&>(object);
        FillCharactor(*record, character);
        if (type == kObjectHeroine) {
            record->mp = RoundUp(static_cast<const SPlayer&>(character).mp);
        } else {
            record->side = static_cast<const SEnemy&>(character).hostile ? 1 : 0;
            record->height = character.y;
        }
    }
    commands.emplace_back(std::move(record));
}

// Writes field 0 in the layout that LoadStateBytes reads back, so the two must change together. Of
// the power-up counters only the first kPowerUpSlots are kept, those of player 0 in the table
// AttackLevel reads. Trap HP is not part of the snapshot.
bool SWorld::SaveState(const std::string& path)
{
    Field* field = GetField(0);
    if (field == nullptr || field->powerUpCounters.size() < kPowerUpSlots) return false;
    RTS::BinaryWriter out;
    out.WriteInt32(waveIndex);
    out.WriteInt32(field->money);
    for (int32_t slot = 0; slot < kPowerUpSlots; ++slot) out.WriteInt32(field->powerUpCounters[static_cast<size_t>(slot)]);
    // The traps are gathered first because their count stands ahead of them in the file, and empty
    // entries must not be counted.
    std::vector<STrap*> traps;
    for (const ReferencePtr<SObject>& object : field->Group(kObjectTrap)) {
        if (object) traps.push_back(static_cast<STrap*>(object.get()));
    }
    out.WriteInt32(static_cast<int32_t>(traps.size()));
    for (const STrap* trap : traps) {
        out.WriteInt32(trap->GetTrapKind());
        out.WriteFloat(trap->x);
        out.WriteFloat(trap->z);
        out.WriteFloat(trap->facingX);
        out.WriteFloat(trap->facingZ);
    }
    return out.SaveToFile(path);
}

bool SWorld::LoadState(const std::string& path)
{
    auto bytes = ReadFileBytesReporting(path);
    if (!bytes) return false;
    if (!LoadStateBytes(std::move(*bytes))) {
        std::fprintf(stderr, "SWorld: %s is not a snapshot of this stage; nothing is loaded\n", path.c_str());
        return false;
    }
    return true;
}

// Replaces wave, money, player 0's counters and the traps of field 0. A false result means that
// nothing has been changed.
bool SWorld::LoadStateBytes(std::vector<uint8_t> bytes)
{
    Field* field = GetField(0);
    if (field == nullptr || field->powerUpCounters.size() < kPowerUpSlots) return false;
    // The whole file is checked before the world changes: a wave the stage has, and exactly the
    // traps the count announces.
    if (bytes.size() < kSnapshotHeaderBytes) return false;
    RTS::BinaryReader in(std::move(bytes));
    const int32_t wave = in.ReadInt32();
    const int32_t money = in.ReadInt32();
    int32_t counters[kPowerUpSlots];
    for (int32_t& counter : counters) counter = in.ReadInt32();
    const int32_t count = in.ReadInt32();
    // The count must match the rest of the file exactly: 3 traps need 60 bytes, 61 fail on the
    // remainder and 80 would be 4 traps. A negative count is refused before the cast could turn it
    // into a huge one.
    if (wave < 0 || wave > stage->GetCurrentDifficulty().waveCount || count < 0 ||
        static_cast<size_t>(count) != in.Remaining() / kSnapshotTrapBytes ||
        in.Remaining() % kSnapshotTrapBytes != 0) {
        return false;
    }

    // The old traps are not removed here but left without HP, which already hides them from
    // FindTrapById and from the state records.
    field->ForEach(kObjectTrap, [](SObject& object) { static_cast<STrap&>(object).hp = 0.0f; });
    stage->MarkWavesDone(wave);
    waveIndex = wave;
    field->money = money;
    std::copy(std::begin(counters), std::end(counters), field->powerUpCounters.begin());
    for (int32_t i = 0; i < count; ++i) {
        // All five values are read before anything is judged, so that a trap left out does not
        // shift the ones after it.
        const int32_t kind = in.ReadInt32();
        const float x = in.ReadFloat();
        const float z = in.ReadFloat();
        const float facingX = in.ReadFloat();
        const float facingZ = in.ReadFloat();
        // A trap of a kind the factory cannot make, or off the field, is left out.
        if (kind < 0 || kind > 0xff || !std::isfinite(x) || !std::isfinite(z) || GetCellAt(x, z) == nullptr || !std::isfinite(facingX) || !std::isfinite(facingZ)) {
            continue;
        }
        // The kind was checked against 0xff first, or the cast would turn 256 into kind 0.
        ReferencePtr<STrap> trap = generator->serverTraps.Create(static_cast<uint8_t>(kind));
        if (!trap) continue;
        // Loaded traps skip CanPlaceTrap and cost nothing: the saved money already stands as it
        // was.
        PutAt(*trap, x, 0.0f, z);
        trap->facingX = facingX;
        trap->facingZ = facingZ;
        AddObject(trap.get(), 0);
    }
    return true;
}

}  // namespace KwM::Game
