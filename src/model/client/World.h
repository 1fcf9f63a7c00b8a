#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data/StageResult.h"
#include "model/client/Rand15.h"
#include "model/client/Tutorial.h"
#include "model/command/Command.h"
#include "model/common/FieldStore.h"
#include "model/common/GameState.h"
#include "model/common/Notice.h"
#include "model/common/ObjectGroups.h"
#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"
#include "model/conversation/Conversation.h"
#include "model/rules/PlacementRule.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "rts/RTSObject.h"
#include "rts/World.h"

namespace KwM::Game {

class Charactor;
class Enemy;
class Generator;
class Minimap;
class Object;
class Player;
class Trap;
class Command_S2C_CharactorState;
class Command_S2C_CharactorStateCreated;

// The client world: the mirror of one game that every peer keeps and the presentation draws. The
// server world decides everything; this world holds mirrors of its objects, steps them once per
// fixed step, and tells the presentation of every change through its callbacks. Main thread only.
class World : public ReferenceObject {
public:
    static constexpr float kTileSize = 32.0f;
    static constexpr int32_t kPowerUpSlots = 4;
    static constexpr int32_t kTrapSlots = Common::kTrapSlotCount;
    static constexpr int32_t kResultCountdownOnline = 300;
    static constexpr int32_t kResultCountdownOffline = 120;
    // Save-data event counted once an online game has run this many steps.
    static constexpr int32_t kOnlinePlayStep = 600;
    static constexpr int32_t kOnlinePlayEvent = 19;

    // The object store of one field, with the field's money, life and per-player counters.
    class Field : public FieldStore<Field, World, Object> {
    public:
        explicit Field(World& world);
        virtual ~Field();

        // Updates every object, group by group in index order, as one pass.
        void UpdateObjects();

        int32_t money = 0;
        int32_t life = 0;
        int32_t shield = 0;
        std::vector<int32_t> respawnCountdowns;  // by player number
        std::vector<int32_t> spellGauges;        // by player number, all the server's one gauge
        std::vector<bool> startFlags;            // by player number
        std::vector<int32_t> powerUpCounters;    // player number * 4 + skill slot

    private:
        friend class World;
        friend class FieldStore<Field, World, Object>;

        // Mirrors of characters carry the server's id; the client never assigns one.
        void Admit(Object& object);
        void Added(Object& object);
        void Removed(Object& object);
    };

    // What the presentation hears of the world, through its door (Listening), which takes out what
    // it filled as the presentation goes: a world outliving its battle scene calls nothing into it.
    // A callback that is not set is skipped.
    struct Callbacks {
        Notice<World&> worldReady;
        Notice<World&> phaseChanged;
        Notice<Object&> objectAdded;
        Notice<Object&> objectRemoved;
        Notice<Common::StageResult> stageResult;
        Notice<Enemy*> bossCutin;
        Notice<> pause;
        Notice<uint8_t, int32_t> heroineVoice;  // heroine kind, voice index
        Notice<std::u16string> voiceName;
        Notice<Charactor&, int32_t> damage;
        // Score weight, combo count, money, and a flag that is always false.
        Notice<Charactor&, int32_t, int32_t, int32_t, bool> enemyDefeated;
        Notice<Enemy&> enemyEscaped;
        Notice<RTS::Vector2> alert;
        Notice<World&, int32_t, uint8_t> spellCutin;  // world, 0, heroine kind
    };

    World();

    // Builds the world from the stage and the room's setups; holds a reference on both. The local
    // player number is this peer's index among the setups, -1 when it has none. Always true.
    bool Initialize(Common::Stage* stage, Common::StageUserParameter* parameter, int32_t minimapWidth,
                    int32_t minimapHeight, int32_t localPlayerNumber);
    // One fixed client step.
    void Step();
    // The tear-down at the end of a game: objects leave (each reported as removed), the save file
    // is written, and from now on no object enters or leaves.
    void Shutdown();

    bool AddObject(Object* object, int32_t fieldNumber);
    void RemoveObject(Object* object, int32_t fieldNumber);
    // Tells freshly set callbacks the state so far: the phase, then every enemy, heroine and trap.
    void ReplayObjectsToListeners();
    // Queues a command for the server; it leaves with the next batch. This peer's own attack is
    // also queued as its answer, shown at the end of the next ApplyServerCommands. A command that
    // the state this peer sees does not grant (Grants) is not sent.
    void SendCommand(ReferencePtr<Command> command);
    // The modal state this peer sees, and whether a command is granted in it, by the rule the
    // server applies (ModalState.h).
    ModalState GetModalState() const { return ModalStateOf(paused, bossCutin, phase); }
    bool Grants(const Command& command) const;

    // Applies one decoded batch of the server's commands; the list keeps its references. The batch
    // is outside input: commands naming objects, kinds or slots the world does not have do nothing.
    void ApplyServerCommands(const CommandList& commands);
    void SetPhase(GameState newPhase);

    // The session's collection step after Step: the local heroines' states every third step, then
    // every queued command, moved to the end of `commands`.
    void SendPlayerInput(CommandList& commands);
    // Whether the game stands still for this peer: paused, or in a boss cut-in. The player's
    // commands (skills, attacks, purchases, sales, the start of the waves) wait until it moves on.
    bool IsFrozen() const { return paused || bossCutin; }
    // Each where it is granted; the start also not before the tutorial lets the waves start.
    void SendStarting();
    // The pause, or the resume of a paused game.
    void SendPauseResume();
    void SendEndConversation();
    // The end of the boss's cut-in that this peer has shown (or not shown) to its end.
    void SendFinishBossCutin(int32_t bossId);
    // Sends the placement of the player's trap slot when the client's own test accepts it; nothing
    // while frozen.
    bool AddTrap(int32_t playerNumber, int32_t trapSlot, float x, float y, float facingX, float facingY);
    // The same with the slot's prototype the caller has made already (the battle needs it to find
    // the point), so that a placement makes one.
    bool AddTrap(const Trap& prototype, int32_t playerNumber, int32_t trapSlot, float x, float y, float facingX,
                 float facingY);
    // Whether the prototype may stand at the point, by the rule the server applies too.
    bool CanPlaceTrap(const Trap& trap, float x, float y);
    // The rule's first reason against the point, which the battle menu explains.
    Rules::Placement JudgePlacement(const Trap& trap, float x, float y);
    // Whether a trap stands on the tile-sized box around the point.
    bool TrapStandsAt(float x, float y);
    float DistanceToNearestEntrance(float x, float y) const;
    float DistanceToNearestGoal(float x, float y) const;
    // Menu slots: 0 attack, 1-4 trap slots, 5 selling.
    bool IsSlotEnabled(int32_t menuSlot) const;
    // The controls, for the keyboard or (with the gamepad prompt) the gamepad; one line each. With a
    // tutorial, only those its lessons have released.
    std::u16string GetKeyHelpText() const;
    // Whether the tutorial lets the player do what the hold keeps back; always without one.
    bool TutorialAllows(Tutorial::Hold hold) const { return !tutorial || tutorial->Allows(hold); }
    // Who has asked for the waves to start, as the start prompts show it.
    enum StartButtonState : uint8_t {
        kNobodyReady = 0,
        kPartnerWaits = 1,       // the partner asked; the local player has not
        kWaitingForPartner = 2,  // the local player asked; the partner has not
        kStarted = 3,            // both asked, or the game is not preparing
    };
    uint8_t GetStartButtonState() const;
    // The trap of the player's slot, prepared with the player's upgrades; null for an empty slot,
    // an unknown player or a kind without a client class.
    ReferencePtr<Trap> MakeTrapPrototype(int32_t playerNumber, int32_t trapSlot) const;
    // The player's own heroine (not a copy or companion) in any field, or null.
    Player* FindPlayer(int32_t playerNumber) const;
    const Common::PlayerSetup* GetSetup(int32_t playerNumber) const;

    Field* GetField(int32_t number) const;
    std::shared_ptr<Generator> GetGenerator() const { return generator; }
    Common::Stage* GetStage() const { return stage.get(); }
    Common::StageUserParameter* GetStageUserParameter() const { return stageUserParameter.get(); }
    bool IsBuilt() const { return static_cast<bool>(stage); }
    const CommandList& GetOutgoingCommands() const { return outgoingCommands; }

    Charactor* FindCharactorById(int32_t objectId) const;
    const Common::StageRect& GetEntrance(int32_t index) const;
    int32_t GetRespawnCountdown(int32_t playerNumber, int32_t fieldNumber) const;
    int32_t GetSpellGauge(int32_t playerNumber, int32_t fieldNumber) const;
    // The level of one of the player's attacks (0-3), raised by power-up items; 0 for a player or
    // attack the world does not have.
    int32_t AttackLevel(int32_t playerNumber, int32_t type) const;
    // The trap cost of the player's slot (0-3); 0 for a player or slot that does not exist.
    int32_t GetTrapCost(int32_t playerNumber, int32_t slot) const;

    // Queries of field 0's collision world. The results (the bodies' owners; the stage's own bodies
    // are left out) are one list that the next query overwrites: copy what you keep. The tests for
    // "anything there" count every body found, the stage's walls and obstacles too.
    const std::vector<Object*>& QueryObjects(int32_t category, int32_t mask, float x, float y, float radius);
    const std::vector<Object*>& QueryBox(int32_t category, int32_t mask, float x, float y, float width, float height,
                                         float angleDegrees);
    bool AnyObjectAt(float x, float y, int32_t category, int32_t mask, float radius);
    bool AnyInBox(int32_t category, int32_t mask, float x, float y, float width, float height);
    bool IsFreeFor(float x, float y, const Charactor* character);
    // Whether a character may be put at the point, by the server's ground rule (Rules/GroundRule.h).
    bool CanStandAt(float x, float z, bool flying) const;

    // The door: everything this world puts down other than by its own step comes through one of
    // these (WorldPlacement.cpp), so that no path can go around the ground rule.
    //
    // A unit this peer moves itself (a gather, a heroine through a gate, a dash's landing, an enemy
    // shown on the gate it is thrown to): the first of the points where CanStandAt holds for the
    // unit's own ground, as on the server (a flier over a pit), and its body meets nothing filed but
    // itself nor a unit put down this step, at the height given (on the ground unless the caller
    // keeps another). False, and nothing moved, when there is none.
    bool PutUnit(Charactor& unit, const std::vector<Common::StagePoint>& points, float height = 0.0f);
    // A shot where it is fired from (it flies on by its own step), or a trap's preview. Never a unit.
    void PutAt(Object& thing, float x, float y, float z);
    // A unit without a body of its own (the fairy trio) where the one it follows stands.
    void MoveWith(Charactor& follower, const Object& leader);
    // A heroine's walk by this peer's input, or her knock-back: her body moves by the offset
    // (Charactor::MoveBy) and she with it.
    void Shove(Charactor& unit, float dx, float dz, bool separating);
    // A mirror's step of easing toward the state the server reported last (FollowServerSmoothly).
    void Ease(Charactor& mirror);
    // The type byte of the tile under a ground point; 1 (wall) outside the field.
    uint8_t GetTileType(float x, float y) const;

    GameState phase = kStateNotStarted;
    std::vector<Common::StageRect> entrances;
    std::vector<Common::StagePoint> goals;
    std::vector<int32_t> nextWaveEntrances;
    int32_t waveIndex = 0;
    int32_t localPlayerNumber = -1;
    CommandList outgoingCommands;
    CommandList localEcho;           // this peer's attacks, shown before the server answers
    std::vector<int32_t> trapCosts;  // player number * 4 + slot
    std::shared_ptr<Conversation> conversation;
    bool paused = false;
    bool bossCutin = false;
    int32_t cutinBossId = -1;  // the boss whose cut-in holds the game, while one does
    bool closing = false;
    int32_t stepCount = 0;
    int32_t resultCountdown = 0x0CCCCCCC;
    bool noSkillUsed = true;
    int32_t gamepadPrompt = 0;
    bool online = false;
    int32_t minimapWidth = 0;
    int32_t minimapHeight = 0;
    Rand15 random;  // the spread of this peer's shots, seeded anew for each world
    Callbacks callbacks;
    std::shared_ptr<Tutorial> tutorial;  // only in the story's tutorial chapters
    std::unique_ptr<Minimap> minimap;

private:
    friend class PlacementKey;  // names the doors that make it, the private ones among them

    ~World() override;

    // The door's side for the server's batch, which only this world's reading of it reaches.
    // Where the server put it (its records, its warps, the heroines' reports it passes on): judged
    // there, never here.
    void FollowServer(Object& thing, float x, float y, float z);
    // A character's state, eased into over the next steps.
    void FollowServerSmoothly(Charactor& mirror, float x, float y, float z, float facingX, float facingZ);

    void BuildField(Field& field);
    void ComputeTrapCosts();
    const std::vector<Object*>& GatherResults();

    // The passes of ApplyServerCommands.
    void ApplyTeamState(const CommandList& commands, std::vector<const Command_S2C_CharactorStateCreated*>& created,
                        std::vector<const Command_S2C_CharactorState*>& states);
    void CreateMirror(const Command_S2C_CharactorStateCreated& record);
    void CreateHeroine(const Command_S2C_CharactorStateCreated& record);
    void CreateEnemy(const Command_S2C_CharactorStateCreated& record);
    void CreateTrap(const Command_S2C_CharactorStateCreated& record);
    void CreateBullet(const Command_S2C_CharactorStateCreated& record);
    void CreateItem(const Command_S2C_CharactorStateCreated& record);
    void ApplyCreatedState(Charactor& character, const Command_S2C_CharactorStateCreated& record);
    void ApplyCharactorState(Charactor& character, const Command_S2C_CharactorState& record);
    void ApplyTrapState(Trap& trap, int32_t objectId, float x, float z, float facingX, float facingZ,
                        uint8_t actionState);
    void ApplyStates(const std::vector<const Command_S2C_CharactorState*>& states);
    void ApplyHits(const CommandList& commands);
    // Sets or clears the escaped flag of every enemy the batch reports as escaped.
    void MarkEscapes(const CommandList& commands, bool escaping);
    void ApplyEvent(const Command& command);
    void ApplyLocalEcho();
    void FillNextWaveEntrances();
    void LoadWaveConversation();
    // The local player's heroine voice, to both voice callbacks.
    void SayHeroineVoice(int32_t voice);
    Trap* FindTrapById(int32_t objectId) const;
    Common::StageResult MakeStageResult(const Command& command) const;

    ReferencePtr<Common::Stage> stage;
    ReferencePtr<Common::StageUserParameter> stageUserParameter;
    std::shared_ptr<Generator> generator;
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<Object*> queryResults;
    size_t queryBodyCount = 0;  // bodies the last query found, with or without an owner
    // Where this step has put units down: their bodies are filed only at the next update.
    std::vector<Common::StagePoint> putThisStep;
};

}  // namespace KwM::Game
