#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/client/AimGuide.h"
#include "model/client/Charactor.h"
#include "model/client/Trap.h"
#include "model/common/CollisionGroups.h"
#include "model/stage/StageUserParameter.h"

namespace KwM::Game {

class ClientBullet;

// The client heroine: the base of every heroine kind's client class. On the peer that controls it,
// it turns the local input into movement, aiming, attack timing and skill requests, predicts its own
// movement and shots, and sends its attacks, sales and trap placements to the server; elsewhere it
// follows the server's states.
class Player : public Charactor {
public:
    static constexpr int32_t kSpellCost = 100;  // of the spell gauge
    static constexpr int32_t kSkillSlots = 4;  // normal attack, Sub1, Sub2, Spell
    enum MenuSlot : int32_t { kMenuAttack = 0, kMenuSell = 5 };

    // The timing of one skill slot, which a heroine kind fills from its shot parameters.
    struct SkillTiming {
        float attackSpeed = 1.0f;
        float count = 1.0f;
        float delayTime = 0.0f;
        float rigorTime = 0.0f;
        float coolTime = 0.0f;
        float mp = 0.0f;
        float angle = 0.0f;            // the spread, in degrees either side
        float distanceForward = 0.0f;  // where a shot starts ahead of the heroine
    };

    ~Player() override;

    ObjectType GetObjectType() const override { return kObjectHeroine; }
    void Update() override;
    void OnLocalHit(int32_t playerNumber, const ClientDamageInfo& damage) override;
    int32_t GetCollisionGroup() const override { return kHeroineSideCategory; }
    int32_t GetCollisionMask() const override { return kWalkerMask; }
    void FireBullet(int32_t type) override;
    bool IsHostile() const override { return false; }
    void StopForStep() override { currentSpeed = 0.0f; }

    // The local input of one step, in the order the battle gives it.
    virtual void OnHoldButton();
    virtual void MoveByInput(float inputX, float inputY);
    virtual void Aim(float inputX, float inputY);
    // A skill button of the step: 0 normal attack, 1 Sub1, 2 Sub2, 3 Spell; pushed, or held (only
    // the attack button is held). A skill with an aim guide is selected by its first push and
    // started by the next; holding the attack does nothing while a skill is selected.
    virtual void OnSkillInput(int32_t type, bool pushed = true);
    // A skill's key (1 Sub1, 2 Sub2, 3 Spell): the menu goes back to the attack and the skill is
    // asked for.
    void OnSkillKey(int32_t type);
    // The attack that the player's input started and that runs now (-1 none, 0 the normal attack,
    // 1-3 a skill); a heroine whose attack runs on a companion tells the companion's.
    virtual int32_t ActingAttackState() const { return attackState; }
    // Raises maximum HP, maximum MP and speed by the player's upgrade levels.
    virtual void ApplyReinforcement(const Common::CommonUpgrades& upgrades);
    // The kind's shot for the skill slot at the power-up level; null when it has none.
    virtual ClientBullet* CreateBullet(int32_t type, int32_t level) { return nullptr; }
    virtual uint8_t GetPlayerKind() const = 0;
    // What the key of a skill (1 Sub1, 2 Sub2, 3 Spell) does, as the key help names it; empty for
    // the spell the key help names by its key ("スペル1", "スペル2", "ラストワード").
    virtual std::u16string_view SkillKeyAction(int32_t type) const { return {}; }

    // Starts a shot or skill when timing, cool-down, MP and spell gauge allow.
    void StartSkill(int32_t type);
    // The aim guide of the selected skill, for the battle display; empty when none is selected.
    AimGuide GetSkillSlotInfo() const;
    // Changes the battle-menu slot; a trap slot prepares the placement prototype of its kind.
    void SelectTrapSlot(int32_t slot);
    // Sends the sale of the pointed trap, when there is one and the world is not frozen.
    void SellTrap();
    // The placement of a trap was sent.
    void NoteTrapPlaced();
    // The battle menu's help for the selected slot or armed skill, and whether its action is
    // possible now (when not, the text says why).
    struct MenuText {
        std::u16string text;
        bool enabled = true;
    };
    MenuText GetSpellMenuText() const;
    bool IsLocal() const;
    bool IsInRigor() const { return rigor_; }
    // Whether the step before this one aimed (the run button was not held), for the tutorial.
    bool AimedLastStep() const { return previous_.aiming; }

    int32_t menuSlot = kMenuAttack;
    std::array<SkillTiming, kSkillSlots> skills{};
    std::array<int32_t, kSkillSlots> coolDowns{};
    // The whole cool-down of each slot, for the battle display (0 draws none); the kinds fill them.
    std::array<int32_t, kSkillSlots> coolDownMaxima{};
    // The area of each aimed skill; a slot without a shape starts at its first push.
    std::array<AimGuide, kSkillSlots> aimGuides{};
    int32_t selectedSkill = -1;  // the aimed skill waiting for its second push, -1 for none
    int32_t spellGauge = 0;
    int32_t attackState = -1;  // -1 idle, else the skill slot that runs
    int32_t attackTimer = 0;
    int32_t lastRequestedSkill = -1;  // the last skill button pressed, -1 before any
    int32_t skillRequests = 0;        // how many skill requests she made, so that a new one shows
    float maxMp = 0.0f;
    float hpRegeneration = 0.0f;
    float mpRegeneration = 0.0f;
    float baseSpeed = 0.0f;
    float currentSpeed = 0.0f;
    float slowSpeedScale = 0.75f;
    bool reversedControls = false;
    int32_t pitCounter = 0;
    float knockBackX = 0.0f;
    float knockBackZ = 0.0f;
    // Set by kinds whose heroine object belongs to a player without being that player's own
    // heroine (a copy, companions): it takes no local input and is not the player's heroine.
    bool excludedFromInput = false;
    // The selected trap slot's trap, standing where it would be placed (kept there each step).
    ReferencePtr<Trap> placementPrototype;
    ReferencePtr<Trap> pointedTrap;
    ObjectNotice<int32_t> onMenuSlot;

private:
    void AdvanceAttack();
    void PointNearestTrap();
    void MovePrototypeToPreview();
    void SendAttack(int32_t skill);
    void ApplyKnockBack();
    void FaceTheMove(float fromX, float fromZ);
    void UpdateStateCode();
    bool AcceptsInput() const;
    void NoteDone(const char16_t* textKey);

    // The per-step input flags and their values of the step before.
    struct InputFlags {
        bool aiming = true;
        bool moved = false;
        bool skillRequested = false;
        bool holding = false;
    };
    InputFlags input_;
    InputFlags previous_;
    bool rigor_ = false;
    // For a moment after a placement or sale the battle menu says it was done, rather than judging
    // at once the tile where the new trap now stands or that the sold one leaves empty.
    const char16_t* doneTextKey_ = nullptr;
    int32_t doneSteps_ = 0;
};

}  // namespace KwM::Game
