#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KwM::Game {

class World;

// Guides a new player through the first three chapters of route 'F', one lesson at a time: it
// types out a text, waits for the action the text teaches, and meanwhile holds back what has not
// been taught yet (the start of a wave, the skills, the running input). It reads the world and
// player 0's heroine and writes only its own state and the commands that serve a lesson.
//
// A step change is two-staged: SetNextStep makes the current step 0 and the new one pending; it
// becomes current once the pending counter passes one wait, so the old text stays a second.
class Tutorial {
public:
    // The lessons, numbered as the state-changed listener hears them (the battle's markers follow
    // them). Every chapter opens with step 1. The first chapter teaches every control, and what the
    // tutorial holds back waits for these steps of it: the key help's rows, the skills, the menu.
    enum Step : int32_t {
        kNone = 0,     // the current step while a change is pending; the pending one otherwise
        kOpening = 1,  // a second without a text
        // Chapter 1. The wave lesson 16 runs before 15, which waits for that wave's end.
        kWalk = 2,
        kTurn = 3,
        kAttack = 4,
        kAttackTurned = 5,
        kGoals = 6,
        kFirstWave = 7,
        kFirstWaveEnds = 8,
        kChooseTrap = 9,
        kPlaceTrap = 10,
        kWhereTrapsGo = 11,
        kBackToAttack = 12,
        kTrapsAndAttacks = 13,
        kSecondWave = 14,
        kSecondWaveEnds = 15,
        kHoldTheLine = 16,
        kSpell1 = 17,
        kMp = 18,
        kSpell2 = 19,
        kSpellGauge = 20,
        kLastWord = 21,
        kLastWordAgain = 22,
        kRun = 23,
        kLastWave = 24,
        kLastEnemies = 25,
        kChapter1Over = 26,
        // Chapter 2.
        kF02ChooseTrap = 27,
        kF02SwitchTrap = 28,
        kF02TrapKinds = 29,
        kF02Face = 30,
        kF02PlaceTrap = 31,
        kF02TrapsWork = 32,
        kF02Spell2 = 33,
        kF02SpellReach = 34,
        kF02GatherTraps = 35,
        kF02FirstWave = 36,
        kF02FirstWaveEnds = 37,
        kF02PowerUps = 38,
        kF02NextWave = 39,
        kF02Over = 40,
        // Chapter 3.
        kF03ChooseTrap = 41,
        kF03FirstWave = 42,
        kF03FirstWaveEnds = 43,
        kF03Sale = 44,
        kF03Over = 45,
        // Pending from construction so that the pending counter runs with the count from the first
        // update: step 1's own request lands in the very update the counter passes the wait, and
        // this step never becomes current.
        kInitialPending = 46,
    };

    static constexpr int32_t kWait = 60;

    // What the lessons look at of player 0's heroine.
    struct Heroine {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float facingX = 0.0f;
        float facingZ = 0.0f;
        int32_t attackState = -1;  // 0 while a normal attack runs
        int32_t menuSlot = 0;
        int32_t lastRequestedSkill = -1;
        bool aimedLastStep = true;  // false after a step in which the run button was held
    };
    using HeroineReader = std::function<std::optional<Heroine>(World&)>;

    // Whether a game of the stage has a tutorial: route 'F', chapters 1 to 3, the two easier
    // difficulties, offline. The chapter is the tutorial's kind.
    static bool HasTutorial(uint32_t stageId, bool online);

    // kind: the chapter (1 to 3); any other kind has no lessons.
    Tutorial(World& world, int32_t kind);
    virtual ~Tutorial() = default;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // One update, while the world prepares or runs a wave.
    void Update();
    void SetNextStep(Step step);

    int32_t GetKind() const { return kind_; }
    // kNone while a change is pending.
    Step GetCurrentStep() const { return currentStep_; }
    Step GetPendingStep() const { return pendingStep_; }
    int32_t GetCount() const { return count_; }
    // What the lessons hold back until they teach it. The start of the waves and the running
    // input wait for the flags the lessons set.
    bool IsStartPermitted() const { return startPermitted_; }
    bool IsFreeInput() const { return freeInput_; }
    // A skill (1 Sub1, 2 Sub2, 3 Spell) waits for its lesson of the first chapter, and every skill
    // waits while a step changes; the normal attack is never held back.
    bool AllowsSkill(int32_t type) const;
    // The first chapter keeps the battle menu on the attack until it teaches the traps.
    bool HoldsMenu() const { return kind_ == 1 && currentStep_ < kChooseTrap; }
    bool IsConditionMet() const { return conditionMet_; }
    const std::u16string& GetFullText() const { return fullText_; }
    const std::u16string& GetShownText() const { return shownText_; }

    std::function<void()> onTextChanged;
    std::function<void()> onConditionMet;
    std::function<void(Step)> onStateChanged;
    // How player 0's heroine is read; absent while she is not on the field.
    HeroineReader readHeroine;

private:
    void LoadTexts();
    void RunChapter1();
    void RunChapter2();
    void RunChapter3();
    void Type();
    void Count();

    // The building blocks of the lessons.
    const std::u16string& TextAt(int32_t index) const;
    // The lesson text, set in the first update of the step.
    void Show(int32_t index);
    // The count has reached the waits and the step's condition is still open.
    bool At(int32_t waits) const { return !conditionMet_ && count_ >= waits * kWait; }
    void Met();
    void ListenerThen(Step step);
    // Once met, moves on after the waits.
    void ThenAfter(int32_t waits, Step step);
    // Moves on after the waits, without any condition.
    void After(int32_t waits, Step step);
    // After one wait the wave may start; the step is met when it has.
    void PermitWaveThenMet();
    void WhenPhase(uint8_t phase, Step step);
    bool MenuSlotChosen();
    bool SkillRequested(int32_t skill);
    void SendCheatFull();
    void SendPowerUpDrops();
    bool FirstUpdate() const { return count_ == 0; }
    int32_t TrapCount() const;
    uint8_t Phase() const;

    World& world_;
    const int32_t kind_;
    bool startPermitted_ = false;
    int32_t count_ = 0;
    Step currentStep_ = kOpening;
    Step pendingStep_ = kInitialPending;
    int32_t pendingCounter_ = 0;
    bool skipCount_ = false;
    std::u16string fullText_;
    std::u16string shownText_;
    bool conditionMet_ = false;
    float rememberedX_ = 0.0f, rememberedY_ = 0.0f, rememberedZ_ = 0.0f;
    float rememberedFacingX_ = 0.0f, rememberedFacingZ_ = 0.0f;
    int32_t rememberedMenuSlot_ = 0;
    std::vector<std::u16string> texts_;
    bool freeInput_ = false;
    std::optional<Heroine> heroine_;  // read once per update
};

}  // namespace KwM::Game

namespace KwM {

// The step of a tutorial, as its state-changed listener hears it.
using TutorialState = Game::Tutorial::Step;

}  // namespace KwM
