#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "model/common/GameState.h"
#include "model/common/Notice.h"

namespace KwM::Game {

class World;

// Guides a new player through the first three chapters of route 'F', one lesson at a time: it
// types out a text, watches for the action the text teaches from the moment the text begins to
// show, and meanwhile holds back what has not been taught yet. The lessons are one table, a row
// each in the order they come (Lessons()); what they hold back is one question (Allows) answered
// from the lessons reached, never from the step on screen. A chapter the save has cleared shows its
// lessons again but holds nothing back.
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
    // released it; the start is let go by each wave lesson from the moment it is reached until a
    // wave starts, and for good from the chapter's last wave lesson on.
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
        int32_t skillRequests = 0;  // how many skill requests she made
    };
    using HeroineReader = std::function<std::optional<Heroine>(World&)>;

    // What a lesson asks of the player, or waits for: what it watches from its first update until it
    // is met. Where it asks for a change that the player can always make again, it compares with what
    // stood as its text began (NotesFirst), so a step, a turn or a skill asked for before the lesson
    // came does not pass it. A trap is not always there to be bought again (the money may have gone
    // on the traps that stand), so a trap standing passes the placement lesson, whenever it was put.
    enum class Ask : uint8_t {
        kRest,          // nothing more: the chapter's last lesson
        kReading,       // nothing: it moves on once its time is over
        kWalk,          // she stands elsewhere than she did
        kTurn,          // she faces another way than she did
        kAttack,        // a normal attack runs
        kAttackTurned,  // a normal attack runs while she faces another way than she did
        kWave,          // a wave runs
        kWaveOver,      // the waves are prepared again
        kTrapSlot,      // a trap slot is chosen
        kOnAttack,      // the menu is on the attack
        kTrapSwitch,    // the menu goes straight from one trap slot to another
        kFaceAlongX,    // she faces mostly along x (down to the right or up to the left)
        kTrapPlaced,    // a trap stands on the field
        kSub1,          // she asks for the skill since
        kSub2,
        kSpell,
        kRun,  // she held the run button in the last step
    };
    // Whether the ask compares with what the heroine or the field were as the lesson began.
    static constexpr bool NotesFirst(Ask ask)
    {
        switch (ask) {
        case Ask::kWalk:
        case Ask::kTurn:
        case Ask::kAttackTurned:
        case Ask::kSub1:
        case Ask::kSub2:
        case Ask::kSpell: return true;
        default: return false;
        }
    }
    // Where the battle menu must stand for the player to do what the ask's text says with the key it
    // names: a click on the attack attacks and one on a trap slot places a trap, and the switch's key
    // (3, or the pad's next slot) goes straight to another trap from the first trap slot (3 chooses
    // the second one, which may be chosen already). Until the menu stands there, the lesson shows its
    // chapter's text that takes the menu there (TeachesMenu), so that the screen says what to do.
    enum class Menu : uint8_t { kAny, kAttack, kTrapSlot, kFirstTrapSlot };
    static constexpr Menu MenuFor(Ask ask)
    {
        switch (ask) {
        case Ask::kAttack:
        case Ask::kAttackTurned: return Menu::kAttack;
        case Ask::kTrapPlaced: return Menu::kTrapSlot;
        case Ask::kTrapSwitch: return Menu::kFirstTrapSlot;
        default: return Menu::kAny;
        }
    }
    // Whether a lesson that asks for the ask teaches the player to take the menu where the menu need
    // is met: the choice of a trap slot (key 2, the first) or the way back to the attack.
    static constexpr bool TeachesMenu(Ask ask, Menu need)
    {
        switch (need) {
        case Menu::kAny: return true;
        case Menu::kAttack: return ask == Ask::kOnAttack;
        case Menu::kTrapSlot:
        case Menu::kFirstTrapSlot: return ask == Ask::kTrapSlot;
        }
        return false;
    }
    // How a lesson moves on once its condition has held and its waits are over: at once, or some
    // waits after it is "met" (the count starts again, the text may change).
    enum class Pass : uint8_t { kAtOnce, kAfterMet };
    // The command a lesson sends in its first update.
    enum class Sends : uint8_t { kNothing, kCheatFull, kPowerUpDrops };

    // One lesson, a row of the table.
    struct Lesson {
        Step step = kNone;
        int32_t chapter = 0;
        // Its texts by the last part of their keys (TextTable::TutorialKey): the one shown from its
        // first update and the one once met; empty for none.
        std::u16string_view text{};
        std::u16string_view textOnceMet{};
        // Shows no band, and so has no text: the chapter's opening second, a wait for a wave's end,
        // the rest at the chapter's end. Every other lesson teaches and has a text.
        bool silent = false;
        // The count, in waits, before it moves on; what it asks is watched from its first update,
        // so that what the player does while the text first shows counts.
        int32_t waits = 0;
        Ask ask = Ask::kRest;
        Pass pass = Pass::kAtOnce;
        int32_t waitsOnceMet = 0;
        Step next = kNone;
        Sends sends = Sends::kNothing;
        Hold releases = Hold::kNothing;
        bool wave = false;  // lets the waves start from the moment it is reached until one does
        // What it holds back again while the wave it let start runs (released or not).
        Hold heldInItsWave = Hold::kNothing;
        Marker marker{};
    };
    // What keeps a row from being whole; the build stops naming the row's chapter, step and fault.
    enum class RowFault : uint8_t {
        kNone,
        kOpening,       // a chapter that does not open with kOpening, or chapters out of order
        kRest,          // a lesson with no next or that rests, not ending its chapter, or the reverse
        kStepTwice,     // the step has a row already in this chapter
        kNextNotLater,  // the next step is no later lesson of the chapter
        kOnceMet,       // a text or wait once met without Pass::kAfterMet, or the reverse
        kNoteNoWait,    // compares with what it noted first but moves on before it could
        kNoText,        // shows a band but has no text
        kSilentText,    // has a text but is marked silent
        kNoMenuLesson,  // needs the menu somewhere (MenuFor) that no lesson of its chapter teaches
    };
    // The fault of row `index` of the lessons (kNone for a whole row).
    static constexpr RowFault FaultOf(std::span<const Lesson> lessons, size_t index);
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

    // Heard by the battle (through Listening), which marks what the lesson points at.
    Notice<Step> onStateChanged;
    // How player 0's heroine is read; absent while she is not on the field.
    HeroineReader readHeroine;

private:
    static const Lesson kLessons[];

    template <size_t... kRows>
    static constexpr bool EveryRowIsWhole(std::index_sequence<kRows...>);
    template <int32_t... kSteps>
    static constexpr bool EveryStepHasARow(std::integer_sequence<int32_t, kSteps...>);
    static int32_t IndexOf(int32_t chapter, Step step);

    void Reach(Step step);
    void RunLesson(const Lesson& lesson);
    void MoveOn(const Lesson& lesson);
    void FollowTheWaves();
    void Type();
    void Count();

    // Whether what the lesson asks holds in this update; asked from the lesson's first update on,
    // while it is not met, once it has noted what it compares with.
    bool Holds(Ask ask);
    bool Moved() const;
    bool Turned() const;
    bool Attacks() const;
    bool WaveRuns() const;
    bool Prepares() const;
    bool ChoseTrapSlot();
    bool SwitchedTrapSlot();
    bool FacesAlongX();
    bool TrapStands() const;
    bool Requested(int32_t skill) const;
    bool Ran() const;

    std::u16string TextOf(std::u16string_view lesson) const;
    // Notes what the ask compares with; false while that cannot be seen (the heroine is away).
    bool Note(Ask ask);
    // The lesson's own text, or while the menu does not stand where its ask needs it the text of
    // the chapter's lesson that takes the menu there.
    void ShowWhatToDo(const Lesson& lesson);
    bool MenuStands(Menu need) const;
    std::u16string_view TextTeaching(Menu need) const;
    void SetText(std::u16string_view lesson);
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
    // What a lesson holds back while the wave it let start runs, and that wave's index.
    Hold heldInWave_ = Hold::kNothing;
    int32_t heldWaveIndex_ = -1;
    int32_t count_ = 0;
    Step currentStep_ = kOpening;
    Step pendingStep_ = kInitialPending;
    int32_t pendingCounter_ = 0;
    bool skipCount_ = false;
    std::u16string fullText_;
    std::u16string shownText_;
    std::u16string_view textKey_;  // the last part of the full text's key
    int32_t textPrompt_ = 0;       // the world's gamepad prompt when the full text was set
    bool conditionMet_ = false;
    bool noted_ = false;  // the current lesson noted what it compares with
    bool seen_ = false;   // what it asks held since its first update
    float rememberedX_ = 0.0f, rememberedY_ = 0.0f, rememberedZ_ = 0.0f;
    float rememberedFacingX_ = 0.0f, rememberedFacingZ_ = 0.0f;
    int32_t rememberedMenuSlot_ = 0;
    int32_t rememberedSkillRequests_ = 0;
    std::optional<Heroine> heroine_;  // read once per update
};

// A row is whole when its chapter opens with kOpening (the chapters numbered from 1) and ends with
// the one lesson that rests (no next, asking nothing more); every other lesson goes on to a later
// lesson of its own chapter; no step comes twice in a chapter; a text once met or a wait once met
// stands only where it is used, and a lesson that compares with what it noted first waits before it
// moves on; and a lesson shows a band exactly when it has a text.
constexpr Tutorial::RowFault Tutorial::FaultOf(std::span<const Lesson> lessons, size_t index)
{
    const auto find = [&](int32_t chapter, Step step) {
        for (size_t i = 0; i < lessons.size(); ++i) {
            if (lessons[i].chapter == chapter && lessons[i].step == step) return static_cast<int32_t>(i);
        }
        return -1;
    };
    const Lesson& lesson = lessons[index];
    const auto at = static_cast<int32_t>(index);
    const bool opens = index == 0 || lessons[index - 1].chapter != lesson.chapter;
    const bool ends = index + 1 == lessons.size() || lessons[index + 1].chapter != lesson.chapter;
    const int32_t chapter = index == 0 ? 1 : lessons[index - 1].chapter + (opens ? 1 : 0);
    if (lesson.chapter != chapter || opens != (lesson.step == kOpening)) return RowFault::kOpening;
    if (ends != (lesson.next == kNone) || ends != (lesson.ask == Ask::kRest)) return RowFault::kRest;
    if (find(lesson.chapter, lesson.step) != at) return RowFault::kStepTwice;
    if (!ends && find(lesson.chapter, lesson.next) <= at) return RowFault::kNextNotLater;
    const bool met = lesson.pass == Pass::kAfterMet;
    if (met != (lesson.waitsOnceMet > 0) || (!met && !lesson.textOnceMet.empty())) return RowFault::kOnceMet;
    if (NotesFirst(lesson.ask) && lesson.waits < 1) return RowFault::kNoteNoWait;
    if (!lesson.silent && lesson.text.empty()) return RowFault::kNoText;
    if (lesson.silent && !(lesson.text.empty() && lesson.textOnceMet.empty())) return RowFault::kSilentText;
    const auto teaches = [&](const Lesson& other) {
        return other.chapter == lesson.chapter && !other.text.empty() && TeachesMenu(other.ask, MenuFor(lesson.ask));
    };
    if (MenuFor(lesson.ask) != Menu::kAny && std::none_of(lessons.begin(), lessons.end(), teaches)) {
        return RowFault::kNoMenuLesson;
    }
    return RowFault::kNone;
}

}  // namespace KwM::Game

namespace KwM {

// The step of a tutorial, as its state-changed listener hears it.
using TutorialState = Game::Tutorial::Step;

}  // namespace KwM
