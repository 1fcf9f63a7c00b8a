#include "model/client/Tutorial.h"

#include <algorithm>
#include <cmath>

#include "data/StageKey.h"
#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "model/stage/StageUserParameter.h"

namespace KwM::Game {
namespace {

constexpr int32_t kTypewriterPeriod = static_cast<int32_t>(Tutorial::kWait * 0.05);

constexpr uint32_t Bit(Tutorial::Hold hold)
{
    return 1u << static_cast<uint32_t>(hold);
}

}  // namespace

// The lessons, chapter by chapter in the order they come. A lesson shows its text from its first
// update and watches for what it asks from then on; once that has held and its `waits` are over it
// goes on to `next` as `pass` says. The markers stand on the widgets their texts name, where
// "UI/BattleUI.aip" and the HUD put them (the minimap, the normal attack's icon, the first trap
// slot, the MP bar, the spell's picture, the wave count), sized to glow out around the widget drawn
// over them; campaign_tutorial.play fails when one is off.
// clang-format off
constexpr Tutorial::Lesson Tutorial::kLessons[] = {
    // Chapter 1: every control, over three waves.
    {.step = kOpening, .chapter = 1, .silent = true, .waits = 1, .ask = Ask::kReading, .next = kWalk},
    {.step = kWalk, .chapter = 1, .text = u"01", .waits = 1, .ask = Ask::kWalk, .next = kTurn,
     .releases = Hold::kWalking},
    {.step = kTurn, .chapter = 1, .text = u"02", .waits = 1, .ask = Ask::kTurn, .next = kAttack,
     .releases = Hold::kTurning},
    {.step = kAttack, .chapter = 1, .text = u"03", .waits = 1, .ask = Ask::kAttack,
     .next = kAttackTurned, .releases = Hold::kAttacking},
    {.step = kAttackTurned, .chapter = 1, .text = u"04", .waits = 1, .ask = Ask::kAttackTurned,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kGoals},
    {.step = kGoals, .chapter = 1, .text = u"05", .waits = 6, .ask = Ask::kReading, .next = kFirstWave,
     .marker = {875, 307, 120.0f}},
    {.step = kFirstWave, .chapter = 1, .text = u"06", .textOnceMet = u"07", .waits = 1, .ask = Ask::kWave,
     .pass = Pass::kAfterMet, .waitsOnceMet = 6, .next = kFirstWaveEnds, .wave = true},
    {.step = kFirstWaveEnds, .chapter = 1, .silent = true, .ask = Ask::kWaveOver, .next = kChooseTrap},
    {.step = kChooseTrap, .chapter = 1, .text = u"08", .textOnceMet = u"09", .waits = 1,
     .ask = Ask::kTrapSlot, .pass = Pass::kAfterMet, .waitsOnceMet = 5, .next = kPlaceTrap,
     .releases = Hold::kTrapMenu},
    {.step = kPlaceTrap, .chapter = 1, .text = u"10", .waits = 1, .ask = Ask::kTrapPlaced,
     .next = kWhereTrapsGo},
    {.step = kWhereTrapsGo, .chapter = 1, .text = u"11", .waits = 6, .ask = Ask::kReading,
     .next = kBackToAttack},
    // Its text asks for the attack back: it goes on once the menu is there, also when the key came
    // as the text began, rather than standing while the player presses on round the menu.
    {.step = kBackToAttack, .chapter = 1, .text = u"12", .waits = 1, .ask = Ask::kOnAttack,
     .next = kTrapsAndAttacks, .marker = {30, 412, 40.0f}},
    {.step = kTrapsAndAttacks, .chapter = 1, .text = u"13", .waits = 7, .ask = Ask::kReading,
     .next = kSecondWave, .marker = {320, 490, 40.0f}},
    {.step = kSecondWave, .chapter = 1, .text = u"14", .waits = 1, .ask = Ask::kWave,
     .next = kHoldTheLine, .wave = true},
    // Goes on once its time is over, whether the wave still runs or has been beaten already.
    {.step = kHoldTheLine, .chapter = 1, .text = u"15", .waits = 8, .ask = Ask::kReading,
     .next = kSecondWaveEnds},
    {.step = kSecondWaveEnds, .chapter = 1, .silent = true, .ask = Ask::kWaveOver, .next = kSpell1},
    {.step = kSpell1, .chapter = 1, .text = u"16", .waits = 1, .ask = Ask::kSub1,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kMp, .releases = Hold::kSub1},
    {.step = kMp, .chapter = 1, .text = u"17", .waits = 6, .ask = Ask::kReading, .next = kSpell2,
     .marker = {160, 42, 60.0f}},
    {.step = kSpell2, .chapter = 1, .text = u"18", .waits = 1, .ask = Ask::kSub2,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kSpellGauge, .releases = Hold::kSub2},
    {.step = kSpellGauge, .chapter = 1, .text = u"19", .waits = 6, .ask = Ask::kReading,
     .next = kLastWord},
    {.step = kLastWord, .chapter = 1, .text = u"20", .waits = 1, .ask = Ask::kSpell,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kLastWordAgain, .sends = Sends::kCheatFull,
     .releases = Hold::kSpell},
    {.step = kLastWordAgain, .chapter = 1, .text = u"21", .waits = 6, .ask = Ask::kReading, .next = kRun,
     .marker = {245, 479, 90.0f}},
    {.step = kRun, .chapter = 1, .text = u"22", .waits = 1, .ask = Ask::kRun, .pass = Pass::kAfterMet,
     .waitsOnceMet = 1, .next = kLastWave, .releases = Hold::kRunning},
    {.step = kLastWave, .chapter = 1, .text = u"23", .waits = 1, .ask = Ask::kWave,
     .next = kLastEnemies, .wave = true, .marker = {450, 20, 60.0f}},
    {.step = kLastEnemies, .chapter = 1, .text = u"24", .waits = 8, .ask = Ask::kReading,
     .next = kChapter1Over},
    {.step = kChapter1Over, .chapter = 1, .silent = true, .ask = Ask::kRest},

    // Chapter 2: two trap slots in turn, a trap ahead of the heroine, Spell 2, power-ups.
    {.step = kOpening, .chapter = 2, .silent = true, .waits = 1, .ask = Ask::kReading, .next = kF02ChooseTrap},
    {.step = kF02ChooseTrap, .chapter = 2, .text = u"01", .waits = 1, .ask = Ask::kTrapSlot,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kF02SwitchTrap},
    {.step = kF02SwitchTrap, .chapter = 2, .text = u"02", .waits = 1, .ask = Ask::kTrapSwitch,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kF02TrapKinds},
    {.step = kF02TrapKinds, .chapter = 2, .text = u"03", .waits = 5, .ask = Ask::kReading,
     .next = kF02Face},
    {.step = kF02Face, .chapter = 2, .text = u"04", .waits = 1, .ask = Ask::kFaceAlongX,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kF02PlaceTrap},
    {.step = kF02PlaceTrap, .chapter = 2, .text = u"05", .waits = 1, .ask = Ask::kTrapPlaced,
     .next = kF02TrapsWork},
    {.step = kF02TrapsWork, .chapter = 2, .text = u"06", .waits = 6, .ask = Ask::kReading,
     .next = kF02Spell2},
    {.step = kF02Spell2, .chapter = 2, .text = u"07", .waits = 1, .ask = Ask::kSub2,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kF02SpellReach},
    {.step = kF02SpellReach, .chapter = 2, .text = u"08", .waits = 6, .ask = Ask::kReading,
     .next = kF02GatherTraps},
    {.step = kF02GatherTraps, .chapter = 2, .text = u"09", .waits = 6, .ask = Ask::kReading,
     .next = kF02FirstWave},
    {.step = kF02FirstWave, .chapter = 2, .text = u"10", .waits = 1, .ask = Ask::kWave,
     .pass = Pass::kAfterMet, .waitsOnceMet = 6, .next = kF02FirstWaveEnds, .wave = true},
    {.step = kF02FirstWaveEnds, .chapter = 2, .silent = true, .ask = Ask::kWaveOver, .next = kF02PowerUps},
    {.step = kF02PowerUps, .chapter = 2, .text = u"11", .waits = 6, .ask = Ask::kReading,
     .next = kF02NextWave, .sends = Sends::kPowerUpDrops},
    // Its text asks for the next wave: it lets the waves start as every wave lesson does.
    {.step = kF02NextWave, .chapter = 2, .text = u"12", .waits = 6, .ask = Ask::kReading,
     .next = kF02Over, .sends = Sends::kPowerUpDrops, .wave = true},
    {.step = kF02Over, .chapter = 2, .silent = true, .ask = Ask::kRest},

    // Chapter 3: a wave with a trap, then the sale.
    {.step = kOpening, .chapter = 3, .silent = true, .waits = 1, .ask = Ask::kReading, .next = kF03ChooseTrap},
    {.step = kF03ChooseTrap, .chapter = 3, .text = u"01", .waits = 1, .ask = Ask::kTrapSlot,
     .pass = Pass::kAfterMet, .waitsOnceMet = 1, .next = kF03FirstWave},
    {.step = kF03FirstWave, .chapter = 3, .text = u"02", .waits = 1, .ask = Ask::kWave,
     .pass = Pass::kAfterMet, .waitsOnceMet = 6, .next = kF03FirstWaveEnds, .wave = true},
    {.step = kF03FirstWaveEnds, .chapter = 3, .silent = true, .ask = Ask::kWaveOver, .next = kF03Sale},
    {.step = kF03Sale, .chapter = 3, .text = u"03", .waits = 1, .ask = Ask::kWave,
     .pass = Pass::kAfterMet, .waitsOnceMet = 6, .next = kF03Over, .releases = Hold::kSale, .wave = true,
     .heldInItsWave = Hold::kSale},
    {.step = kF03Over, .chapter = 3, .silent = true, .ask = Ask::kRest},
};
// clang-format on

namespace {

// Instantiated for each row: a row that is not whole stops the build here, and the compiler names
// its chapter, its step and its fault in the arguments.
template <int32_t kChapter, Tutorial::Step kStep, Tutorial::RowFault kFault>
struct LessonRow {
    static_assert(kFault == Tutorial::RowFault::kNone,
                  "a lesson's row is not whole: LessonRow<chapter, step, fault> names it");
    static constexpr bool kWhole = true;
};

// Instantiated for each step of the list: a step that no row teaches stops the build naming it.
template <Tutorial::Step kStep, bool kHasARow>
struct StepOfTheList {
    static_assert(kHasARow, "a step of the list has no lesson: StepOfTheList<step, false> names it");
    static constexpr bool kTaught = true;
};

}  // namespace

template <size_t... kRows>
constexpr bool Tutorial::EveryRowIsWhole(std::index_sequence<kRows...>)
{
    return (LessonRow<kLessons[kRows].chapter, kLessons[kRows].step, FaultOf(kLessons, kRows)>::kWhole && ...);
}

template <int32_t... kSteps>
constexpr bool Tutorial::EveryStepHasARow(std::integer_sequence<int32_t, kSteps...>)
{
    constexpr auto hasARow = [](int32_t step) {
        for (const Lesson& lesson : kLessons) {
            if (lesson.step == step) return true;
        }
        return false;
    };
    return (StepOfTheList<static_cast<Step>(kSteps + kOpening), hasARow(kSteps + kOpening)>::kTaught && ...);
}

std::span<const Tutorial::Lesson> Tutorial::Lessons()
{
    static_assert(EveryRowIsWhole(std::make_index_sequence<std::size(kLessons)>{}));
    static_assert(EveryStepHasARow(std::make_integer_sequence<int32_t, kInitialPending - kOpening>{}));
    return kLessons;
}

Tutorial::Marker Tutorial::MarkerOf(Step step)
{
    for (const Lesson& lesson : kLessons) {
        if (lesson.step == step) return lesson.marker;
    }
    return {};
}

int32_t Tutorial::IndexOf(int32_t chapter, Step step)
{
    const auto lessons = Lessons();
    for (size_t i = 0; i < lessons.size(); ++i) {
        if (lessons[i].chapter == chapter && lessons[i].step == step) return static_cast<int32_t>(i);
    }
    return -1;
}

bool Tutorial::HasTutorial(uint32_t stageId, bool online)
{
    const int32_t chapter = StageKey::Chapter(stageId);
    return !online && StageKey::Route(stageId) == u'F' && IndexOf(chapter, kOpening) >= 0 &&
           StageKey::Difficulty(stageId) < 2;
}

// The chapters before this one have taught all their lessons; a chapter the save has cleared
// holds nothing back when it is played again.
Tutorial::Tutorial(World& world, int32_t kind) : world_(world), kind_(kind)
{
    const Common::StageUserParameter* parameter = world.GetStageUserParameter();
    releasedAll_ = parameter != nullptr && parameter->clearedBefore;
    const auto lessons = Lessons();
    for (size_t i = 0; i < lessons.size(); ++i) {
        if (lessons[i].chapter < kind_) released_ |= Bit(lessons[i].releases);
        if (lessons[i].chapter == kind_ && lessons[i].wave) lastWaveLesson_ = static_cast<int32_t>(i);
    }
    Reach(kOpening);
}

bool Tutorial::Allows(Hold hold) const
{
    if (releasedAll_ || hold == Hold::kNothing) return true;
    if (hold == heldInWave_ && Phase() == kStateWave && world_.waveIndex == heldWaveIndex_) return false;
    if (hold == Hold::kWaveStart) return startOpen_ || wavesFree_;
    return (released_ & Bit(hold)) != 0;
}

void Tutorial::Update()
{
    heroine_ = readHeroine ? readHeroine(world_) : std::nullopt;
    // The battle may learn the player's input after a lesson began (a lesson begun while the
    // stage loaded): the text follows it.
    if (world_.gamepadPrompt != textPrompt_ && !fullText_.empty()) SetText(textKey_);
    if (currentStep_ != kNone && lesson_ >= 0) RunLesson(Lessons()[static_cast<size_t>(lesson_)]);
    FollowTheWaves();
    Type();
    Count();
}

// A step becomes current: the lesson's row answers from now on, and what it and the lessons before
// it release stays released. It notes what it compares with and lets the waves start at once, so
// that what the player does in the frame its text begins counts.
void Tutorial::Reach(Step step)
{
    lesson_ = IndexOf(kind_, step);
    startOpen_ = false;
    waveCame_ = false;
    noted_ = false;
    seen_ = false;
    if (lesson_ < 0) return;
    const auto lessons = Lessons();
    for (int32_t i = std::max(furthest_ + 1, IndexOf(kind_, kOpening)); i <= lesson_; ++i) {
        released_ |= Bit(lessons[static_cast<size_t>(i)].releases);
    }
    furthest_ = std::max(furthest_, lesson_);
    noted_ = Note(lessons[static_cast<size_t>(lesson_)].ask);
    FollowTheWaves();
}

// What the lesson asks is watched from the first update, as the text begins to show, against what
// the lesson noted as it was reached (or when the heroine is first back): what the player does from
// the text's first frame counts, what she did before it does not, and the lesson moves on once its
// waits are over.
void Tutorial::RunLesson(const Lesson& lesson)
{
    if (FirstUpdate()) {
        SetText(lesson.text);
        Send(lesson.sends);
    }
    if (lesson.ask == Ask::kRest) return;
    // Away (respawning), she is noted again once back: where she comes back is not her doing.
    if (!heroine_) noted_ = false;
    if (!noted_) noted_ = Note(lesson.ask);
    if (!conditionMet_ && !seen_ && noted_) seen_ = Holds(lesson.ask);
    if (!conditionMet_) ShowWhatToDo(lesson);
    if (!conditionMet_ && seen_ && count_ >= lesson.waits * kWait) MoveOn(lesson);
    if (conditionMet_ && count_ >= lesson.waitsOnceMet * kWait) SetNextStep(lesson.next);
}

void Tutorial::MoveOn(const Lesson& lesson)
{
    switch (lesson.pass) {
    case Pass::kAtOnce: SetNextStep(lesson.next); break;
    case Pass::kAfterMet: Met(lesson); break;
    }
}

// A wave lesson lets the waves start from the moment it is reached until a wave starts; the
// chapter's last one lets them start for good. While the next lesson is pending, the one reached
// last answers.
void Tutorial::FollowTheWaves()
{
    const Hold held = lesson_ >= 0 ? Lessons()[static_cast<size_t>(lesson_)].heldInItsWave : Hold::kNothing;
    if (Phase() == kStateWave && !waveCame_ && held != Hold::kNothing) {
        heldInWave_ = held;
        heldWaveIndex_ = world_.waveIndex;
    }
    if (Phase() == kStateWave) waveCame_ = true;
    if (waveCame_) {
        startOpen_ = false;
        return;
    }
    if (currentStep_ == kNone || lesson_ < 0 || !Lessons()[static_cast<size_t>(lesson_)].wave) {
        return;
    }
    startOpen_ = true;
    wavesFree_ = wavesFree_ || lesson_ == lastWaveLesson_;
}

// The shown text is always the start of the full text: a text set anew is typed from its start.
void Tutorial::Type()
{
    if (shownText_.size() >= fullText_.size() || count_ % kTypewriterPeriod != 0) return;
    shownText_ = fullText_.substr(0, shownText_.size() + 1);
}

void Tutorial::Count()
{
    if (!skipCount_) ++count_;
    skipCount_ = false;
    if (pendingStep_ != kNone) ++pendingCounter_;
    if (pendingCounter_ > kWait) {
        currentStep_ = pendingStep_;
        pendingStep_ = kNone;
        pendingCounter_ = 0;
        count_ = 0;
        fullText_.clear();
        shownText_.clear();
        Reach(currentStep_);
    }
}

void Tutorial::SetNextStep(Step step)
{
    skipCount_ = true;
    conditionMet_ = false;
    pendingStep_ = step;
    currentStep_ = kNone;
    if (onStateChanged) onStateChanged(step);
}

bool Tutorial::Holds(Ask ask)
{
    switch (ask) {
    case Ask::kRest: return false;
    case Ask::kReading: return true;
    case Ask::kWalk: return Moved();
    case Ask::kTurn: return Turned();
    case Ask::kAttack: return Attacks();
    case Ask::kAttackTurned: return Attacks() && Turned();
    case Ask::kWave: return WaveRuns();
    case Ask::kWaveOver: return Prepares();
    case Ask::kTrapSlot: return ChoseTrapSlot();
    case Ask::kOnAttack: return heroine_ && heroine_->menuSlot == 0;
    case Ask::kTrapSwitch: return SwitchedTrapSlot();
    case Ask::kFaceAlongX: return FacesAlongX();
    case Ask::kTrapPlaced: return TrapStands();
    case Ask::kSub1: return Requested(1);
    case Ask::kSub2: return Requested(2);
    case Ask::kSpell: return Requested(3);
    case Ask::kRun: return Ran();
    }
    return false;
}

bool Tutorial::Moved() const
{
    if (!heroine_) return false;
    const float dx = heroine_->x - rememberedX_;
    const float dy = heroine_->y - rememberedY_;
    const float dz = heroine_->z - rememberedZ_;
    return dx * dx + dy * dy + dz * dz > 0.0f;
}

bool Tutorial::Turned() const
{
    return heroine_ && (heroine_->facingX != rememberedFacingX_ || heroine_->facingZ != rememberedFacingZ_);
}

bool Tutorial::Attacks() const
{
    return heroine_ && heroine_->attackState == 0;
}

bool Tutorial::WaveRuns() const
{
    return Phase() == kStateWave;
}

bool Tutorial::Prepares() const
{
    return Phase() == kStatePreparation;
}

// Notes the slot chosen: a switch from it to another counts in the lesson that comes next, even one
// made before that lesson's text shows.
bool Tutorial::ChoseTrapSlot()
{
    if (!heroine_ || heroine_->menuSlot == 0) return false;
    rememberedMenuSlot_ = heroine_->menuSlot;
    return true;
}

// Straight from one trap slot to another: through the attack (slot 0) does not count.
bool Tutorial::SwitchedTrapSlot()
{
    if (!heroine_) return false;
    const int32_t slot = heroine_->menuSlot;
    const bool switched = slot != 0 && rememberedMenuSlot_ != 0 && slot != rememberedMenuSlot_;
    rememberedMenuSlot_ = slot;
    return switched;
}

bool Tutorial::FacesAlongX()
{
    if (!heroine_ || !(std::abs(heroine_->facingX) > 0.8f)) return false;
    rememberedMenuSlot_ = heroine_->menuSlot;
    return true;
}

// Also one put before the lesson: the player who spent the money on it could buy no other.
bool Tutorial::TrapStands() const
{
    const World::Field* field = world_.GetField(0);
    if (field == nullptr) return false;
    const auto& traps = field->Group(kObjectTrap);
    return std::any_of(traps.begin(), traps.end(), [](const auto& trap) { return static_cast<bool>(trap); });
}

// A request of the skill since the lesson began: the last one asked for, and asked for since.
bool Tutorial::Requested(int32_t skill) const
{
    return heroine_ && heroine_->lastRequestedSkill == skill && heroine_->skillRequests != rememberedSkillRequests_;
}

bool Tutorial::Ran() const
{
    return heroine_ && !heroine_->aimedLastStep;
}

// A key that the text table lacks gives the empty text, which shows nothing.
std::u16string Tutorial::TextOf(std::u16string_view lesson) const
{
    if (lesson.empty()) return {};
    const auto set =
        world_.gamepadPrompt == 1 ? TextTable::TutorialSet::Gamepad : TextTable::TutorialSet::KeyboardMouse;
    return TextTable::Instance().Get(TextTable::TutorialKey(set, kind_, lesson));
}

bool Tutorial::Note(Ask ask)
{
    if (!NotesFirst(ask)) return true;
    if (!heroine_) return false;
    rememberedX_ = heroine_->x;
    rememberedY_ = heroine_->y;
    rememberedZ_ = heroine_->z;
    rememberedFacingX_ = heroine_->facingX;
    rememberedFacingZ_ = heroine_->facingZ;
    rememberedSkillRequests_ = heroine_->skillRequests;
    return true;
}

// A click on the attack attacks, one on a trap slot places a trap, and the switch's key does nothing
// on the slot it chooses, with nothing else on screen to say why: the band says what takes the menu
// where the lesson's text can be followed, and the lesson's text again once it stands there. What
// the lesson asks for is watched all the while.
void Tutorial::ShowWhatToDo(const Lesson& lesson)
{
    const Menu need = MenuFor(lesson.ask);
    if (need == Menu::kAny || !heroine_) return;
    const std::u16string_view text = seen_ || MenuStands(need) ? lesson.text : TextTeaching(need);
    if (text != textKey_) SetText(text);
}

bool Tutorial::MenuStands(Menu need) const
{
    const int32_t slot = heroine_->menuSlot;
    switch (need) {
    case Menu::kAny: return true;
    case Menu::kAttack: return slot == Player::kMenuAttack;
    case Menu::kTrapSlot: return slot >= 1 && slot <= World::kTrapSlots;
    case Menu::kFirstTrapSlot: return slot == 1;
    }
    return true;
}

std::u16string_view Tutorial::TextTeaching(Menu need) const
{
    for (const Lesson& lesson : Lessons()) {
        if (lesson.chapter == kind_ && !lesson.text.empty() && TeachesMenu(lesson.ask, need)) return lesson.text;
    }
    return {};
}

void Tutorial::SetText(std::u16string_view lesson)
{
    textKey_ = lesson;
    textPrompt_ = world_.gamepadPrompt;
    fullText_ = TextOf(lesson);
    shownText_.clear();
}

void Tutorial::Met(const Lesson& lesson)
{
    count_ = 0;
    conditionMet_ = true;
    if (!lesson.textOnceMet.empty()) SetText(lesson.textOnceMet);
}

void Tutorial::Send(Sends command)
{
    switch (command) {
    case Sends::kNothing: break;
    case Sends::kCheatFull: world_.SendCommand(MakeReference<Command_C2S_Cheat_Full>()); break;
    case Sends::kPowerUpDrops: world_.SendCommand(MakeReference<Command_C2S_UFOEnabled>()); break;
    }
}

GameState Tutorial::Phase() const
{
    return world_.phase;
}

}  // namespace KwM::Game
