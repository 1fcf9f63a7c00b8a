// The server world's tick: the received commands, the phases' own steps, respawns, stage events,
// the boss watch, escapes at the goals, every object's update and the counters.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/command/ClientCommands.h"
#include "model/command/CommandTable.h"
#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/factory/Generator.h"
#include "model/rules/SlotRule.h"
#include "model/server/SEnemy.h"
#include "model/server/SItemPowerUp.h"
#include "model/server/SMagicCircleBullet.h"
#include "model/server/SPlayer.h"
#include "model/server/STrap.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr int32_t kRespawnLifeLoss = 5;
constexpr int32_t kCheatDamage = 100000;
constexpr int32_t kBossWatchInterval = 60;
constexpr int32_t kBossTimeout = 60;
constexpr float kGoalCatchRadius = 32.0f;
constexpr int32_t kPowerUpBudgetTicks = 3600;
constexpr int32_t kComboVoiceCount = 10;
constexpr float kFullSpellGauge = 400.0f;
constexpr float kPowerUpOffsets[][2] = {{64.0f, 0.0f}, {-64.0f, 0.0f}, {0.0f, 64.0f}, {0.0f, -64.0f}};
constexpr int32_t kMaxMagicCircleLevel = 10;
constexpr int32_t kMagicCircleInterval = 18;
constexpr float kMagicCircleRadius = 128.0f;
constexpr float kNearestStart = 3.4028234663852886e+37f;
constexpr float kMagicCircleAttack = 10.0f;
constexpr int32_t kMagicCircleLifetime = 30;
constexpr int32_t kMagicCircleHits = 30;
constexpr float kMagicCircleHitRadius = 16.0f;

bool IsFinite(float value)
{
    return std::isfinite(value);
}

DamageInfo Hit(int32_t attack, uint8_t kind = 0)
{
    DamageInfo info;
    info.attack = attack;
    info.kind = kind;
    return info;
}

}  // namespace

void SWorld::Update(const CommandList& received)
{
    Field* field = GetField(0);
    if (field == nullptr) return;
    defeatsThisTick = 0;
    putThisTick.Clear();
    for (const ReferencePtr<Command>& command : received) {
        if (command) HandleCommand(*command);
    }
    if (paused || bossCutin) return;

    if (gameState == kStateNotStarted) {
        SetState(stage->conversations.contains(waveIndex) ? kStateConversation : kStatePreparation);
    }
    RespawnHeroines(*field);
    if (gameState == kStatePreparation || gameState == kStateWave) RunStageEvents();
    FireMagicCircle();
    if (bossWatch) WatchBoss(*field);
    field->GetRTSWorld().Update();
    CatchEscapes(*field);
    PreparePathSearches(*field);
    field->ForEachObject([](SObject& object) { object.Update(); });
    AdvanceCounters();
}

void SWorld::PreparePathSearches(Field& field)
{
    // The way checks first: an enemy that checks the way walks on the layer its check picks.
    std::array<std::vector<RTS::PathRequest>, SEnemy::kPathLayers> byLayer;
    for (const ReferencePtr<SObject>& object : field.Group(kObjectEnemy))
        if (object) static_cast<const SEnemy&>(*object).GuessWayCheck(byLayer[0]);
    field.GetRTSWorld().PreparePaths(byLayer);
    byLayer[0].clear();
    for (const ReferencePtr<SObject>& object : field.Group(kObjectEnemy))
        if (object) static_cast<const SEnemy&>(*object).GuessWalk(byLayer);
    field.GetRTSWorld().PreparePaths(byLayer);
}

// A player's request meets the world in whatever state the tick left it: a pause sent as a boss
// arrives, a start pressed twice, a conversation's end sent just after the pause. Each command says
// where it is granted (ClientCommands.h). A refused start is dropped, not kept for a later
// preparation; the clients send their conversation's end again until it is granted.
bool SWorld::Grants(const Command& command) const
{
    return IsGrantedIn(command.GetId(), ModalStateOf(paused, bossCutin, gameState));
}

void SWorld::HandleCommand(Command& command)
{
    if (!Grants(command)) return;
    switch (command.GetId()) {
    case Command_C2A_Player::kId: HandlePlayer(*CommandCast<Command_C2A_Player>(&command)); break;
    case Command_C2S_Damage::kId: HandleDamage(*CommandCast<Command_C2S_Damage>(&command)); break;
    case Command_C2S_Starting::kId: HandleStarting(*CommandCast<Command_C2S_Starting>(&command)); break;
    case Command_C2S_EndConversation::kId:
        SetState(waveIndex == stage->GetCurrentDifficulty().waveCount ? kStateCleared : kStatePreparation);
        break;
    case Command_C2S_Attack::kId: HandleAttack(*CommandCast<Command_C2S_Attack>(&command)); break;
    case Command_C2S_AddTrap::kId: HandleAddTrap(*CommandCast<Command_C2S_AddTrap>(&command)); break;
    case Command_C2S_SellTrap::kId: HandleSellTrap(*CommandCast<Command_C2S_SellTrap>(&command)); break;
    case Command_C2S_ChangeTrapSlots::kId:
        HandleChangeTrapSlots(*CommandCast<Command_C2S_ChangeTrapSlots>(&command));
        break;
    case Command_C2S_Pause::kId:
        paused = true;
        Queue<Command_S2C_Pause>();
        break;
    case Command_C2S_Resume::kId:
        paused = false;
        Queue<Command_S2C_Resume>();
        break;
    case Command_C2S_UFOEnabled::kId: HandleUFOEnabled(); break;
    case Command_C2S_FinishBossCutin::kId:
        HandleFinishBossCutin(*CommandCast<Command_C2S_FinishBossCutin>(&command));
        break;
    case Command_C2S_Return::kId: SetState(kStateReturned); break;
    case Command_C2S_Cheat_KillAll::kId:
    case Command_C2S_Cheat_Full::kId:
    case Command_C2S_Cheat_EndWave::kId:
    case Command_C2S_Cheat_SaveState::kId:
    case Command_C2S_Cheat_LoadState::kId: HandleCheat(command.GetId()); break;
    default: break;  // the server's own commands and the unknown ones do nothing here
    }
}

bool SWorld::IsPlayerNumber(int32_t playerNumber) const
{
    return playerNumber >= 0 && playerNumber < static_cast<int32_t>(stageUserParameter->setups.size());
}

void SWorld::HandlePlayer(const Command_C2A_Player& command)
{
    // Only a heroine follows its client: the enemies are the server's own.
    SCharactor* character = FindCharacterById(command.objectId);
    if (character == nullptr || character->GetObjectType() != kObjectHeroine) return;
    if (!IsFinite(command.x) || !IsFinite(command.y) || !IsFinite(command.facingX) || !IsFinite(command.facingY)) return;
    FollowClient(*character, command.x, command.y);
    const float current = std::atan2(character->facingZ, character->facingX);
    const float wanted = std::atan2(command.facingY, command.facingX);
    const float angle = SCharactor::TurnAngle(current, wanted, character->turnSpeed);
    character->facingX = std::cos(angle);
    character->facingZ = std::sin(angle);
    character->SetActionState(command.actionState);
}

void SWorld::HandleDamage(const Command_C2S_Damage& command)
{
    // A negative hit would heal.
    if (command.damage < 0) return;
    if (SCharactor* target = FindCharacterById(command.targetId)) {
        target->Damage(false, command.attackerPlayerNumber, target->fieldNumber,
                       Hit(command.damage, command.damageAttribute));
        if (target->GetObjectType() == kObjectEnemy && IsFinite(command.knockBackX) && IsFinite(command.knockBackY)) {
            auto& enemy = static_cast<SEnemy&>(*target);
            enemy.knockBackX = command.knockBackX;
            enemy.knockBackZ = command.knockBackY;
        }
    }
    if (STrap* trap = FindTrapById(command.targetId)) trap->hp -= static_cast<float>(command.damage);
}

void SWorld::HandleStarting(const Command_C2S_Starting& command)
{
    if (!IsPlayerNumber(command.playerNumber)) return;
    Field& field = *GetField(0);
    field.startFlags[static_cast<size_t>(command.playerNumber)] = true;
    if (std::find(field.startFlags.begin(), field.startFlags.end(), false) != field.startFlags.end()) return;
    SetState(kStateWave);
    field.startFlags.assign(field.startFlags.size(), false);
}

void SWorld::HandleAttack(const Command_C2S_Attack& command)
{
    auto answer = MakeReference<Command_S2C_Attack>();
    answer->objectId = command.objectId;
    answer->skillNumber = command.skillNumber;
    if (SCharactor* character = FindCharacterById(command.objectId)) character->UseSkill(command.skillNumber);
    // After whatever the skill queued.
    outgoingEvents.emplace_back(std::move(answer));
}

void SWorld::HandleAddTrap(const Command_C2S_AddTrap& command)
{
    if (!IsPlayerNumber(command.playerNumber)) return;
    if (!IsFinite(command.x) || !IsFinite(command.y) || !IsFinite(command.facingX) || !IsFinite(command.facingY)) return;
    const Common::PlayerSetup& setup = stageUserParameter->setups[static_cast<size_t>(command.playerNumber)];
    if (!Rules::IsTrapSlotEnabled(setup, command.trapSlot)) return;
    const size_t slot = static_cast<size_t>(command.trapSlot);
    ReferencePtr<STrap> trap = generator->serverTraps.Create(setup.trapIds[slot]);
    if (!trap) return;
    trap->trapSlot = command.trapSlot;
    trap->ownerPlayerNumber = command.playerNumber;
    trap->ApplyReinforcement(setup.upgrades, setup.trapLevels[slot]);
    if (PlaceTrap(trap.get(), command.x, command.y, command.facingX, command.facingY)) noTrapPlaced = false;
}

void SWorld::HandleSellTrap(const Command_C2S_SellTrap& command)
{
    STrap* trap = FindTrapById(command.trapId);
    if (trap == nullptr || trap->hp <= 0.0f) return;
    const int32_t value = trap->GetSellValue();
    if (value <= 0) return;
    // Without the money bonus.
    AddPoints(value, false);
    trap->hp = 0.0f;
}

void SWorld::HandleChangeTrapSlots(const Command_C2S_ChangeTrapSlots& command)
{
    if (!IsPlayerNumber(command.playerNumber)) return;
    // A stage's warp floor or stone in a slot would be bought for nothing.
    if (!Rules::AreTrapKindsForSale(command.trapKinds)) {
        std::fprintf(stderr,
                     "SWorld: player %d asked for trap slots holding a kind no player buys; they stay as they were\n",
                     command.playerNumber);
        return;
    }
    Rules::RearrangeTrapSlots(stageUserParameter->setups[static_cast<size_t>(command.playerNumber)], command.trapKinds);
}

// A peer whose banner ends late names a cut-in that has ended: the one holding the game now goes
// on until its own end comes.
void SWorld::HandleFinishBossCutin(const Command_C2S_FinishBossCutin& command)
{
    if (command.bossId != cutinBossId) return;
    bossCutin = false;
    cutinBossId = -1;
    auto& answer = Queue<Command_S2C_BossCutin>();
    answer.bossId = 0;
    answer.finished = 1;
}

void SWorld::HandleUFOEnabled()
{
    powerUpDropsEnabled = true;
    const SPlayer* heroine = FindObjectByOwner(0, 0);
    if (heroine == nullptr) return;
    for (const auto& offset : kPowerUpOffsets) {
        const float x = heroine->x + offset[0];
        const float z = heroine->z + offset[1];
        // Off the field counts as no floor.
        const Common::StageCell* cell = GetCellAt(x, z);
        if (cell == nullptr || cell->type != Common::StageCell::kGround) continue;
        const auto item = MakeReference<SItemPowerUp>();
        PutAt(*item, x, 0.0f, z);
        AddObject(item.get(), 0);
        return;
    }
}

void SWorld::FireMagicCircle()
{
    // Levels above 10 would give a cooldown that never runs out.
    const int32_t level = std::min(BestUpgrade(kPlayerUpgradeMagicCircle), kMaxMagicCircleLevel);
    if (magicCircleCooldown == 0 && level > 0 && tickCount % kMagicCircleInterval == 0) {
        for (const Common::StagePoint& goal : goals) {
            SEnemy* nearest = nullptr;
            float best = kNearestStart;
            for (SObject* object : QueryObjects(kCharacterBit, kCharacterBit, goal.x, goal.y, kMagicCircleRadius)) {
                if (object == nullptr || object->GetObjectType() != kObjectEnemy) continue;
                auto* enemy = static_cast<SEnemy*>(object);
                const float distance = (enemy->x - goal.x) * (enemy->x - goal.x) + (enemy->z - goal.y) * (enemy->z - goal.y);
                if (enemy->hostile && distance < best) {
                    nearest = enemy;
                    best = distance;
                }
            }
            if (nearest == nullptr) continue;
            const auto circle = MakeReference<SMagicCircleBullet>();
            circle->attack = kMagicCircleAttack;
            circle->lifetime = kMagicCircleLifetime;
            circle->maxHits = kMagicCircleHits;
            circle->targetSide = ServerBullet::kPlayersSide;
            circle->radius = kMagicCircleHitRadius;
            PutAt(*circle, nearest->x, nearest->y, nearest->z);
            AddObject(circle.get(), 0);
            magicCircleCooldown = (10 - level) * 60;
            break;
        }
    }
    if (magicCircleCooldown > 0) --magicCircleCooldown;
}

void SWorld::HandleCheat(uint8_t id)
{
    // A remote peer's debug command is ignored: it would let one player end the game for all, or
    // write a file on the host.
    if (!offline) return;
    switch (id) {
    case Command_C2S_Cheat_KillAll::kId: KillAllEnemies(); break;
    case Command_C2S_Cheat_Full::kId: {
        bool anyHeroine = false;
        GetField(0)->ForEach(kObjectHeroine, [&](SObject& object) {
            auto& heroine = static_cast<SPlayer&>(object);
            heroine.mp = heroine.maxMp;
            anyHeroine = true;
        });
        if (anyHeroine) spellGauge = kFullSpellGauge;
        break;
    }
    case Command_C2S_Cheat_EndWave::kId:
        KillAllEnemies();
        defeatsThisTick = 0;
        stage->SkipToWaveEnd(*this);
        break;
    case Command_C2S_Cheat_SaveState::kId: SaveState(); break;
    case Command_C2S_Cheat_LoadState::kId: LoadState(); break;
    default: break;
    }
}

void SWorld::KillAllEnemies()
{
    GetField(0)->ForEach(kObjectEnemy, [](SObject& object) {
        static_cast<SEnemy&>(object).Damage(true, -1, 0, Hit(kCheatDamage));
    });
}

void SWorld::RespawnHeroines(Field& field)
{
    for (int32_t player = 0; player < static_cast<int32_t>(stageUserParameter->setups.size()); ++player) {
        if (FindObjectByOwner(player, 0) != nullptr) continue;
        int32_t& countdown = field.respawnCountdowns[static_cast<size_t>(player)];
        if (countdown > 0) {
            --countdown;
            continue;
        }
        const Common::PlayerSetup& setup = stageUserParameter->setups[static_cast<size_t>(player)];
        // A player without a heroine the factory can make has nothing to respawn, and is not
        // charged for it on every tick.
        if (!generator->serverHeroines.Has(setup.heroine)) continue;
        ReferencePtr<SPlayer> heroine = generator->serverHeroines.Create(setup.heroine);
        const Common::StagePoint& start = stage->GetStartPoint(player);
        // At her start, or at the nearest free point around it however far a crowd held there
        // reaches: no crowd keeps a player out of the game. Only a field with no room at all makes
        // her wait for a later tick.
        const float wholeField =
            std::hypot(static_cast<float>(stage->gridWidth), static_cast<float>(stage->gridHeight)) * kTileSize;
        if (!PutUnit(*heroine, start.x, start.y, wholeField)) continue;
        if (tickCount > 0) AddLife(-kRespawnLifeLoss);
        if (field.life <= 0) continue;
        heroine->ApplyReinforcement(setup.upgrades);
        heroine->playerNumber = player;
        AddObject(heroine.get(), 0);
        countdown = std::max(respawnBaseDelay - 60 * setup.upgrades[kPlayerUpgradeRespawn], 1);
    }
}

void SWorld::RunStageEvents()
{
    auto& lanes = stage->GetCurrentDifficulty().lanes;
    if (lanes.empty()) return;
    // By index: a wave end's phase change may not reach the lane, but an event may rewind others.
    const Common::StageEventLane& lane = lanes.front();
    for (size_t i = 0; i < lane.size(); ++i) lane[i]->Update(*this, 0);
}

void SWorld::WatchBoss(Field& field)
{
    if (tickCount % kBossWatchInterval == 0 && bossCountdown < 0) {
        bool namedBossLeft = false;
        for (const ReferencePtr<SObject>& object : field.Group(kObjectEnemy)) {
            if (!object) continue;
            const auto& enemy = static_cast<const SEnemy&>(*object);
            if (enemy.isBoss && (enemy.cutinBoss || enemy.companionBoss)) namedBossLeft = true;
        }
        if (!namedBossLeft) bossCountdown = 0;
    }
    if (bossCountdown < 0) return;
    // The wave ends a second after the last named boss fell, whatever else is left.
    if (++bossCountdown == kBossTimeout) {
        KillAllEnemies();
        stage->SkipToWaveEnd(*this);
    }
}

void SWorld::CatchEscapes(Field& field)
{
    std::vector<SEnemy*> caught;
    for (const Common::StagePoint& goal : goals) {
        caught.clear();
        for (SObject* object : QueryObjects(kCharacterBit, kCharacterBit, goal.x, goal.y, kGoalCatchRadius)) {
            if (object == nullptr || object->GetObjectType() != kObjectEnemy) continue;
            auto* enemy = static_cast<SEnemy*>(object);
            // An enemy turned to the players' side for a while still came to break through: the
            // goal takes it by the side it belongs to, not the side it fights on this tick.
            if (enemy->GetBody() != nullptr && enemy->homeSide) caught.push_back(enemy);
        }
        for (SEnemy* enemy : caught) {
            if (gameState == kStateWave) Queue<Command_S2C_Escape>().objectId = enemy->objectId;
            AddLife(-lifePerEscape);
            if (field.life <= 0) continue;
            // One that finds no room at its spawn leaves as one that cannot restart: left at the
            // goal, it would be caught again in every tick.
            if (!enemy->canRestart || !enemy->Warp(enemy->spawnX, enemy->spawnZ))
                RemoveObject(enemy, enemy->fieldNumber);
        }
    }
}

void SWorld::AdvanceCounters()
{
    ++tickCount;
    if (gameState != kStateWave) return;
    if (++waveTickCount % kPowerUpBudgetTicks == 0) ++powerUpBudget;
    if (comboTimer <= 0) return;
    if (comboCount > kComboVoiceCount && !comboVoiceSent) {
        Queue<Command_S2C_ComboVoice>();
        comboVoiceSent = true;
    }
    if (--comboTimer == 0) {
        comboChain = 0;
        comboCount = 0;
        comboVoiceSent = false;
    }
}

}  // namespace KwM::Game
