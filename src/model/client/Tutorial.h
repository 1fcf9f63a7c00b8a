#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/common/GameState.h"

namespace KwM::Game {

class World;

// Guides a new player through the first three chapters of route 'F', one lesson at a time: it
// types out a text, waits for the action the text teaches, and meanwhile holds back what has not
// been taught yet. The lessons are one table, a row each in the order they come (Lessons()); what
// they hold back is one question (Allows) answered from the lessons reached, never from the step
// on screen. A chapter the save has cleared shows its lessons again but holds nothing back.
//
// A step change is two-staged: SetNextStep makes the current step 0 and the new one pending; it
// becomes current once the pending counter passes one wait, so the old text stays a second.
class Tutorial {
public:
    // The lessons, numbered as the state-changed listener hears them. Every chapter opens with
    // step 1; the first chapter teaches every control.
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

    // What the lessons hold back until one of them teaches it. A control's row of the key help
    // shows from the lesson that releases its hold (walking, turning and attacking hold back
    // nothing else). Every hold but the start of the waves stays released once a lesson reached
    // released it; the start is let go by each wave lesson only from its first wait until a wave
    // starts, and for good from the chapter's last wave lesson on.
    enum class Hold : uint8_t {
        kNothing,
        kWalking,
        kTurning,
        kAttacking,
        kTrapMenu,  // the battle menu's trap slots
        kSub1,
        kSub2,
        kSpell,
        kRunning,
        kSale,
        kWaveStart,
    };
    // The hold of a skill: 1 Sub1, 2 Sub2, 3 Spell; the normal attack (0) is never held back.
    static constexpr Hold SkillHold(int32_t type)
    {
        switch (type) {
        case 1: return Hold::kSub1;
        case 2: return Hold::kSub2;
        case 3: return Hold::kSpell;
        default: return Hold::kNothing;
        }
    }

    // Where a lesson's marker stands on the HUD: its centre in screen pixels and its size (half
    // the edge at full pulse); size 0 is no marker.
    struct Marker {
        int32_t x = 0;
        int32_t y = 0;
        float size = 0.0f;
    };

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

    // What a lesson remembers of the heroine before its condition is first asked, to compare.
    enum class Remember : uint8_t { kNothing, kPosition, kFacing };
    // How a lesson moves on once its condition holds: at once, at once after the condition-met
    // listener, or some waits after it is "met" (the count starts again, the text may change).
    enum class Pass : uint8_t { kAtOnce, kAfterListener, kAfterMet };
    // The command a lesson sends in its first update.
    enum class Sends : uint8_t { kNothing, kCheatFull, kPowerUpDrops };
    using Condition = bool (Tutorial::*)();

    // One lesson, a row of the table.
    struct Lesson {
        Step step = kNone;
        int32_t chapter = 0;
        // Its texts by the last part of their keys (TextTable::TutorialKey): the one shown from its
        // first update and the one once met; empty for none.
        std::u16string_view text{};
        std::u16string_view textOnceMet{};
        int32_t waits = 0;  // the count, in waits, from which the condition is asked
        Remember remembers = Remember::kNothing;
        Condition condition = nullptr;  // none for the chapter's last lesson, which rests
        Pass pass = Pass::kAtOnce;
        int32_t waitsOnceMet = 0;
        Step next = kNone;
        Sends sends = Sends::kNothing;
        Hold releases = Hold::kNothing;
        bool wave = false;  // lets the waves start from its first wait until one does
        Marker marker{};
    };
    // Every lesson of the three chapters, chapter by chapter, each chapter's in the order they come.
    static std::span<const Lesson> Lessons();
    // The marker of the lesson of the step; none for a step without a lesson.
    static Marker MarkerOf(Step step);

    // Whether a game of the stage has a tutorial: route 'F', the chapters with lessons, the two
    // easier difficulties, offline. The chapter is the tutorial's kind.
    static bool HasTutorial(uint32_t stageId, bool online);

    // kind: the chapter (1 to 3); any other kind has no lessons.
    Tutorial(World& world, int32_t kind);
    virtual ~Tutorial() = default;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // One update, while the world prepares or runs a wave.
    void Update();
    void SetNextStep(Step step);

    // Whether the lessons let the player do what the hold keeps back.
    bool Allows(Hold hold) const;

    int32_t GetKind() const { return kind_; }
    // kNone while a change is pending.
    Step GetCurrentStep() const { return currentStep_; }
    Step GetPendingStep() const { return pendingStep_; }
    int32_t GetCount() const { return count_; }
    bool IsConditionMet() const { return conditionMet_; }
    const std::u16string& GetFullText() const { return fullText_; }
    const std::u16string& GetShownText() const { return shownText_; }

    std::function<void()> onTextChanged;
    std::function<void()> onConditionMet;
    std::function<void(Step)> onStateChanged;
    // How player 0's heroine is read; absent while she is not on the field.
    HeroineReader readHeroine;

private:
    static const Lesson kLessons[];

    static constexpr bool IsComplete(std::span<const Lesson> lessons);
    static int32_t IndexOf(int32_t chapter, Step step);

    void Reach(Step step);
    void RunLesson(const Lesson& lesson);
    void MoveOn(const Lesson& lesson);
    void FollowTheWaves();
    void Type();
    void Count();

    // The conditions of the lessons; each is asked only from the lesson's waits on, while it is
    // not met.
    bool Always() { return true; }
    bool Moved();
    bool Turned();
    bool Attacks();
    bool AttacksTurned() { return Attacks() && Turned(); }
    bool WaveRuns();
    bool Prepares();
    bool ChoseTrapSlot();
    bool SwitchedTrapSlot();
    bool FacesAlongX();
    bool PlacedTrap();
    template <int32_t kSkill>
    bool Requested()
    {
        return heroine_ && heroine_->lastRequestedSkill == kSkill;
    }
    bool Ran();

    std::u16string TextOf(std::u16string_view lesson) const;
    void RememberHeroine(Remember what);
    void Met(const Lesson& lesson);
    void Send(Sends command);
    bool FirstUpdate() const { return count_ == 0; }
    GameState Phase() const;

    World& world_;
    const int32_t kind_;
    // A chapter cleared before: nothing is held back.
    bool releasedAll_ = false;
    // What the lessons reached released, by hold.
    uint32_t released_ = 0;
    // The lesson that became current last (its text may still show while the next is pending), and
    // the furthest of the chapter that became current; indexes into the table, -1 for none.
    int32_t lesson_ = -1;
    int32_t furthest_ = -1;
    int32_t lastWaveLesson_ = -1;  // the chapter's, from which the waves start freely
    bool startOpen_ = false;       // the current wave lesson lets the waves start
    bool waveCame_ = false;        // a wave ran since the current lesson began
    bool wavesFree_ = false;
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
    std::optional<Heroine> heroine_;  // read once per update
};

}  // namespace KwM::Game

namespace KwM {

// The step of a tutorial, as its state-changed listener hears it.
using TutorialState = Game::Tutorial::Step;

}  // namespace KwM
