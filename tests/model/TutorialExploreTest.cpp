#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ServerWorldFixtures.h"
#include "TutorialFixtures.h"
#include "base/TextConversion.h"
#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/client/Trap.h"
#include "model/client/TrapPlacement.h"
#include "model/client/Tutorial.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "model/testing/LocalGame.h"

// Whether every lesson of the tutorial can be passed from every state that the lessons before it let
// a player reach: a search over what a player may do between the lessons, played on the chapters'
// own stages with both worlds, by a player who then does what the band on screen says.
namespace KwM::Game {
namespace {

using namespace Testing;

// What a player may do besides what the lessons ask, between them (once a lesson is passed or met,
// or while it only informs), each until it does no more. Before a lesson has taught it, the
// tutorial keeps it from doing anything.
enum class Deed : uint8_t {
    kSpend,      // buys traps with every coin, the cheapest first, a step aside between clicks
    kSkills,     // each skill's key twice (its area, then the skill), until none starts
    kAttackKey,  // 1 (the pad's L2) until the menu is on the attack
    kWalkOff,    // to the magic circle, where no trap may go
    kSell,       // every trap sold
    kRun,        // runs for a second
    kPause,      // the pause menu for a second
    kStartWave,  // G (the pad's SHARE)
    kWait,       // five seconds
};

constexpr Deed kDeeds[] = {Deed::kSpend, Deed::kSkills, Deed::kAttackKey, Deed::kWalkOff, Deed::kSell,
                           Deed::kRun,   Deed::kPause,  Deed::kStartWave, Deed::kWait};

const char* DeedName(Deed deed)
{
    switch (deed) {
    case Deed::kSpend: return "spends every coin";
    case Deed::kSkills: return "uses every skill";
    case Deed::kAttackKey: return "goes back to the attack";
    case Deed::kWalkOff: return "walks to the magic circle";
    case Deed::kSell: return "sells every trap";
    case Deed::kRun: return "runs";
    case Deed::kPause: return "pauses";
    case Deed::kStartWave: return "presses G";
    case Deed::kWait: return "waits";
    }
    return "?";
}

// What the tutorial must let through for the deed to do anything.
Tutorial::Hold HoldOf(Deed deed)
{
    switch (deed) {
    case Deed::kSpend:
    case Deed::kAttackKey: return Tutorial::Hold::kTrapMenu;
    case Deed::kSkills: return Tutorial::Hold::kSub1;
    case Deed::kWalkOff: return Tutorial::Hold::kWalking;
    case Deed::kSell: return Tutorial::Hold::kSale;
    case Deed::kRun: return Tutorial::Hold::kRunning;
    case Deed::kStartWave: return Tutorial::Hold::kWaveStart;
    case Deed::kPause:
    case Deed::kWait: return Tutorial::Hold::kNothing;
    }
    return Tutorial::Hold::kNothing;
}

// The deeds that leave the battle menu elsewhere, where the keyboard and the pad differ.
bool MovesTheMenu(Deed deed)
{
    return deed == Deed::kSpend || deed == Deed::kSkills || deed == Deed::kAttackKey || deed == Deed::kSell;
}

bool AsksSomething(const Tutorial::Lesson& lesson)
{
    return lesson.ask != Tutorial::Ask::kReading && lesson.ask != Tutorial::Ask::kWaveOver &&
           lesson.ask != Tutorial::Ask::kRest;
}

// Whether a first play of the chapter lets the deed through before its last lesson that asks for
// something: the lessons of the chapters before released its hold, or one of this chapter before
// that lesson. (G starts a wave only in a wave lesson, which asks for just that, until the chapter's
// last one, after which nothing more is asked.)
bool LetThroughInAFirstPlay(Deed deed, int32_t chapter)
{
    const Tutorial::Hold hold = HoldOf(deed);
    if (hold == Tutorial::Hold::kNothing) return true;
    const auto lessons = Tutorial::Lessons();
    const auto last = std::find_if(lessons.rbegin(), lessons.rend(), [&](const Tutorial::Lesson& lesson) {
        return lesson.chapter == chapter && AsksSomething(lesson);
    });
    return std::any_of(lessons.begin(), std::prev(last.base()), [&](const Tutorial::Lesson& lesson) {
        return lesson.chapter <= chapter && lesson.releases == hold;
    });
}

// One game of the search: a chapter on its first play, with the stage's heroine and the loadout a
// new save has by then, or replayed once cleared with the fairy trio, whose first skill switches the
// fairy she steers and for whom the lessons hold nothing back; the player's input, and her deeds.
struct Trial {
    int32_t chapter;
    bool cleared;
    Input input;
    std::vector<Deed> deeds;
};

std::string TrialName(const Trial& trial)
{
    std::ostringstream out;
    out << "F0" << trial.chapter << (trial.cleared ? " cleared and replayed with the trio" : " first play") << ", "
        << NameOf(trial.input) << ", between the lessons the player";
    if (trial.deeds.empty()) out << " does nothing more";
    for (size_t i = 0; i < trial.deeds.size(); ++i) out << (i == 0 ? " " : ", ") << DeedName(trial.deeds[i]);
    return out.str();
}

// The deeds searched: none, each the chapter lets through on its own (on the pad only those that
// move the menu; the pause, which leaves all as it was, only with the others), and all of them in
// two orders, one that leaves the menu on the attack, one that leaves it on the cheapest trap's
// slot. A replay lets everything through: it plays none and both orders.
std::vector<Trial> TrialsSearched()
{
    const std::vector<Deed> toTheAttack{Deed::kSell,  Deed::kSpend,  Deed::kWalkOff,   Deed::kRun,
                                        Deed::kPause, Deed::kSkills, Deed::kAttackKey, Deed::kStartWave};
    const std::vector<Deed> toATrap{Deed::kSell,  Deed::kSkills, Deed::kWalkOff,  Deed::kRun,
                                    Deed::kPause, Deed::kSpend,  Deed::kStartWave};
    std::vector<Trial> trials;
    for (const int32_t chapter : {1, 2, 3}) {
        for (const bool cleared : {false, true}) {
            for (const Input input : {Input::kKeyboard, Input::kPad}) {
                trials.push_back({chapter, cleared, input, {}});
                for (const Deed deed : kDeeds) {
                    const bool searched = input == Input::kKeyboard ? deed != Deed::kPause : MovesTheMenu(deed);
                    if (!cleared && searched && LetThroughInAFirstPlay(deed, chapter))
                        trials.push_back({chapter, cleared, input, {deed}});
                }
                trials.push_back({chapter, cleared, input, toTheAttack});
                trials.push_back({chapter, cleared, input, toATrap});
            }
        }
    }
    return trials;
}

// The trap loadout of a new save on its first play of the chapter: the new save's spike floor and
// the traps the chapters before unlocked, in the order of their kinds.
std::array<uint8_t, Common::kTrapSlotCount> FirstPlayLoadout(int32_t chapter)
{
    static std::map<int32_t, std::array<uint8_t, Common::kTrapSlotCount>> loadouts;
    if (const auto known = loadouts.find(chapter); known != loadouts.end()) return known->second;
    std::set<uint8_t> kinds{2};
    for (int32_t before = 1; before < chapter; ++before) {
        LocalGame game(KW_DEMO_DATA_DIR, StageId(u'F', static_cast<uint32_t>(before), 1), {.difficulty = 1});
        const Common::Stage& stage = *game.Client().GetStage();
        kinds.insert(stage.trapUnlocks1.begin(), stage.trapUnlocks1.end());
        kinds.insert(stage.trapUnlocks2.begin(), stage.trapUnlocks2.end());
    }
    std::array<uint8_t, Common::kTrapSlotCount> loadout{};
    std::copy_n(kinds.begin(), std::min(kinds.size(), loadout.size()), loadout.begin());
    return loadouts[chapter] = loadout;
}

// What a lesson met as it began: the state a failure names, and what the search covered.
struct Seen {
    int32_t money = 0, cheapest = 0, traps = 0, menuSlot = 0, wave = 0, kind = 0, spellGauge = 0;
    GameState phase = kStateNotStarted;
    float mp = 0.0f, maxMp = 0.0f, x = 0.0f, z = 0.0f;
    std::array<int32_t, Player::kSkillSlots> coolDowns{};
    bool byTheCircle = false;

    std::string Describe() const
    {
        std::ostringstream out;
        out << "money " << money << " (the cheapest trap " << cheapest << "), " << traps
            << " traps standing, menu slot " << menuSlot << ", MP " << mp << "/" << maxMp << ", cool-downs "
            << coolDowns[1] << "/" << coolDowns[2] << "/" << coolDowns[3] << ", spell gauge " << spellGauge
            << ", phase " << int{phase} << " after " << wave << " waves, heroine kind " << kind << " at (" << x << ", "
            << z << ")" << (byTheCircle ? " by the magic circle" : "");
        return out.str();
    }

    // What of it the search looks for, in words.
    std::set<std::string> Traits() const
    {
        std::set<std::string> traits;
        if (money < cheapest) traits.insert("money below the cheapest trap");
        if (traps > 0) traits.insert("traps standing");
        traits.insert(menuSlot == Player::kMenuAttack ? "menu on the attack"
                      : menuSlot == Player::kMenuSell ? "menu on the sale"
                                                      : "menu on trap slot " + std::to_string(menuSlot));
        if (maxMp > 0.0f && mp < maxMp / 2) traits.insert("MP spent");
        if (std::any_of(coolDowns.begin() + 1, coolDowns.end(), [](int32_t c) { return c > 0; }))
            traits.insert("a cool-down running");
        if (byTheCircle) traits.insert("by the magic circle");
        if (phase == kStateWave) traits.insert("a wave running");
        return traits;
    }
};

// What the lessons met as they began, over the search: by chapter, whether the chapter was
// replayed, and step.
using Covered = std::map<std::tuple<int32_t, bool, int32_t>, std::set<std::string>>;

// A player on the chapter's stage who does what the band on screen says, with the keys it names,
// and between the lessons her deeds. A click on a trap slot places a trap ahead of her as the battle
// does; where the place ahead is refused (not for the money) she steps aside and tries again, as the
// menu's text asks. She fights the enemies of a running wave and beats a wave that a lesson waits
// for, and reads a conversation to its end.
class Explorer {
public:
    explicit Explorer(const Trial& trial)
        : trial_(trial),
          game_(KW_DEMO_DATA_DIR, StageId(u'F', static_cast<uint32_t>(trial.chapter), 1),
                {.difficulty = 1,
                 .trapSlots = {trial.cleared ? std::array<uint8_t, Common::kTrapSlotCount>{2, 1, 3, 4}
                                             : FirstPlayLoadout(trial.chapter)},
                 .heroines = trial.cleared ? std::vector<uint8_t>{11} : std::vector<uint8_t>{},
                 .clearedBefore = trial.cleared}),
          client_(game_.Client())
    {
        client_.gamepadPrompt = trial.input == Input::kPad ? 1 : 0;
    }

    // Plays until no lesson asks anything more, or the stage ends; a lesson that stands longer than
    // it could for a player doing what it says fails, named with the state it met.
    testing::AssertionResult Play(Covered& covered)
    {
        if (!game_.IsBuilt()) return testing::AssertionFailure() << game_.LoadError();
        if (client_.tutorial == nullptr) return testing::AssertionFailure() << TrialName(trial_) << ": no tutorial";
        const Tutorial& tutorial = *client_.tutorial;
        for (update_ = 0; update_ < 60000; ++update_) {
            const int32_t step = tutorial.GetCurrentStep();
            if (step != Tutorial::kNone && step != lessonStep_) Begin(step, covered);
            if (NothingMoreAsked()) return testing::AssertionSuccess();
            if (game_.Server().gameState >= kStateCleared) return Ended();
            if (lessonRan_ > Patience()) return Stranded();
            Act();
            // The lessons run while the waves are prepared or run, and stand still while the game
            // does (paused, or in a conversation between the waves).
            const bool running = (client_.phase == kStatePreparation || client_.phase == kStateWave) && !client_.paused;
            game_.Step();
            lessonRan_ += running ? 1 : 0;
        }
        return testing::AssertionFailure() << TrialName(trial_) << ": the chapter never ended";
    }

private:
    static constexpr std::array<std::array<float, 2>, 4> kCompass{
        {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}}};

    int32_t Patience() const { return (lesson_->waits + lesson_->waitsOnceMet + 20) * Tutorial::kWait; }

    void Begin(int32_t step, Covered& covered)
    {
        lessonStep_ = step;
        lesson_ = &LessonOf(trial_.chapter, static_cast<Tutorial::Step>(step));
        lessonBegan_ = update_;
        lessonRan_ = 0;
        nextDeed_ = 0;
        deedUpdates_ = 0;
        began_ = Look();
        const std::set<std::string> traits = began_.Traits();
        covered[{trial_.chapter, trial_.cleared, step}].insert(traits.begin(), traits.end());
    }

    bool NothingMoreAsked() const
    {
        const auto lessons = Tutorial::Lessons();
        return std::none_of(lesson_, lessons.data() + lessons.size(), [&](const Tutorial::Lesson& lesson) {
            return lesson.chapter == trial_.chapter && AsksSomething(lesson);
        });
    }

    // The stage ended with lessons still to come: on a replay, whose waves are free, or once the
    // chapter's last wave lesson let its last wave start, not the tutorial's doing.
    testing::AssertionResult Ended() const
    {
        const auto lessons = Tutorial::Lessons();
        const bool lastWaveCame =
            std::none_of(lesson_, lessons.data() + lessons.size(), [&](const Tutorial::Lesson& lesson) {
                return lesson.chapter == trial_.chapter && lesson.wave && &lesson != lesson_;
            });
        if (trial_.cleared || lastWaveCame) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << TrialName(trial_) << ": the stage ended at " << Describe(trial_.chapter, lesson_->step);
    }

    testing::AssertionResult Stranded() const
    {
        return testing::AssertionFailure()
               << TrialName(trial_) << ":\n  " << Describe(trial_.chapter, lesson_->step) << " \""
               << RTS::Utf16ToUtf8String(TextOf(lesson_->text)) << "\" stood " << lessonRan_
               << " updates.\n  As it began: " << began_.Describe() << "\n  Now: " << Look().Describe()
               << "\n  The band: \"" << RTS::Utf16ToUtf8String(client_.tutorial->GetFullText()) << "\"";
    }

    std::u16string TextOf(std::u16string_view key) const
    {
        if (key.empty()) return {};
        const auto set =
            trial_.input == Input::kPad ? TextTable::TutorialSet::Gamepad : TextTable::TutorialSet::KeyboardMouse;
        return TextTable::Instance().Get(TextTable::TutorialKey(set, trial_.chapter, key));
    }

    Seen Look() const
    {
        Seen seen;
        const World::Field& field = *client_.GetField(0);
        seen.money = field.money;
        seen.cheapest = CheapestTrap() ? CheapestTrap()->second : 0;
        for (const auto& trap : field.Group(kObjectTrap)) seen.traps += trap ? 1 : 0;
        seen.phase = client_.phase;
        seen.wave = client_.waveIndex;
        if (const Player* heroine = client_.FindPlayer(0)) {
            seen.menuSlot = heroine->menuSlot;
            seen.mp = heroine->mp;
            seen.maxMp = heroine->maxMp;
            seen.coolDowns = heroine->coolDowns;
            seen.spellGauge = heroine->spellGauge;
            seen.kind = heroine->GetPlayerKind();
            seen.x = heroine->x;
            seen.z = heroine->z;
            seen.byTheCircle = DistanceToCircle(*heroine) < 64.0f;
        }
        return seen;
    }

    // The menu slot (1 to 4) of the cheapest trap, and its price.
    std::optional<std::pair<int32_t, int32_t>> CheapestTrap() const
    {
        std::optional<std::pair<int32_t, int32_t>> cheapest;
        for (int32_t slot = 1; slot <= World::kTrapSlots; ++slot) {
            const auto trap = client_.IsSlotEnabled(slot) ? client_.MakeTrapPrototype(0, slot - 1) : nullptr;
            if (trap && (!cheapest || trap->GetCost() < cheapest->second)) cheapest = {{slot, trap->GetCost()}};
        }
        return cheapest;
    }

    float DistanceToCircle(const Player& heroine) const
    {
        float nearest = 1e9f;
        for (const auto& goal : client_.GetStage()->goals) {
            nearest = std::min(nearest, std::hypot(goal.x - heroine.x, goal.y - heroine.z));
        }
        return nearest;
    }

    // The lesson is passed (the next one pending) or met, or it only informs: the player does her
    // deeds until the next lesson comes.
    bool LessonDone() const
    {
        const Tutorial& tutorial = *client_.tutorial;
        return tutorial.GetCurrentStep() == Tutorial::kNone || tutorial.IsConditionMet() || !AsksSomething(*lesson_);
    }

    // What the band on screen asks: the ask of the chapter's lesson whose text it shows (a text
    // once met only informs), or the silent lesson's own.
    Tutorial::Ask Asked() const
    {
        const std::u16string& shown = client_.tutorial->GetFullText();
        if (shown.empty()) return lesson_->ask;
        for (const Tutorial::Lesson& lesson : Tutorial::Lessons()) {
            if (lesson.chapter != trial_.chapter) continue;
            if (TextOf(lesson.text) == shown) return lesson.ask;
            if (TextOf(lesson.textOnceMet) == shown) return Tutorial::Ask::kReading;
        }
        return Tutorial::Ask::kReading;
    }

    void Act()
    {
        if (client_.phase == kStateConversation && update_ % 10 == 0) client_.SendEndConversation();
        Player* heroine = client_.FindPlayer(0);
        if (heroine == nullptr) return;
        const bool deedsLeft = LessonDone() && nextDeed_ < trial_.deeds.size();
        // The pause menu is closed again once the pause is not what she does.
        if (client_.paused && !(deedsLeft && trial_.deeds[nextDeed_] == Deed::kPause)) {
            if (update_ % 12 == 0) client_.SendPauseResume();
            return;
        }
        if (walking_ > 0) {
            --walking_;
            heroine->MoveByInput(kCompass[compass_ % 4][0], kCompass[compass_ % 4][1]);
        } else if (deedsLeft) {
            if (Do(trial_.deeds[nextDeed_], *heroine)) {
                ++nextDeed_;
                deedUpdates_ = 0;
            }
        } else if (LessonDone()) {
            Fight(*heroine);
        } else {
            Follow(Asked(), *heroine);
        }
    }

    // What the band asks, with the key it names, pressed again now and then while the band asks.
    void Follow(Tutorial::Ask ask, Player& heroine)
    {
        const int32_t beat = update_ - lessonBegan_;
        const float turn = beat % 2 ? 1.0f : -1.0f;
        switch (ask) {
        case Tutorial::Ask::kRest:
        case Tutorial::Ask::kReading: Fight(heroine); break;
        case Tutorial::Ask::kWaveOver:
            // The wave is beaten.
            if (client_.phase == kStateWave && beat % 60 == 0)
                client_.SendCommand(MakeReference<Command_C2S_Cheat_EndWave>());
            break;
        case Tutorial::Ask::kWalk: StepAside(); break;
        case Tutorial::Ask::kTurn: heroine.Aim(turn, 0.0f); break;
        case Tutorial::Ask::kFaceAlongX: heroine.Aim(-1.0f, 0.0f); break;
        case Tutorial::Ask::kAttack:
            if (beat % 10 == 0) Click(heroine);
            break;
        case Tutorial::Ask::kAttackTurned:
            heroine.Aim(0.0f, turn);
            if (beat % 10 == 0) Click(heroine);
            break;
        case Tutorial::Ask::kWave:
            if (beat % 10 == 0) client_.SendStarting();
            break;
        case Tutorial::Ask::kTrapSlot:
            if (beat % 20 == 0) PressSlotKey(heroine, 1, +1);  // 2, or R2
            break;
        case Tutorial::Ask::kTrapSwitch:
            if (beat % 20 == 0) PressSlotKey(heroine, 2, +1);  // 3, or R2 again
            break;
        case Tutorial::Ask::kOnAttack:
            if (beat % 20 == 0) PressSlotKey(heroine, Player::kMenuAttack, -1);  // 1, or L2
            break;
        case Tutorial::Ask::kTrapPlaced:
            if (beat % 20 == 0) PlaceOrStepAside(heroine);
            break;
        case Tutorial::Ask::kSub1:
        case Tutorial::Ask::kSub2:
        case Tutorial::Ask::kSpell:
            if (beat % 20 == 0)
                heroine.OnSkillKey(1 + static_cast<int32_t>(ask) - static_cast<int32_t>(Tutorial::Ask::kSub1));
            break;
        case Tutorial::Ask::kRun:
            heroine.OnHoldButton();
            heroine.MoveByInput(1.0f, 0.0f);
            break;
        }
    }

    // While a wave runs: to the nearest enemy, facing it, attacking.
    void Fight(Player& heroine)
    {
        if (client_.phase != kStateWave) return;
        const Object* nearest = nullptr;
        float distance = 1e9f;
        for (const auto& enemy : client_.GetField(0)->Group(kObjectEnemy)) {
            const float d = enemy ? std::hypot(enemy->x - heroine.x, enemy->z - heroine.z) : 1e9f;
            if (d < distance) {
                distance = d;
                nearest = enemy.get();
            }
        }
        if (nearest == nullptr) return;
        const float dx = nearest->x - heroine.x, dz = nearest->z - heroine.z;
        if (distance > 48.0f) WalkToward(heroine, dx, dz);
        heroine.Aim((dx - dz) / std::max(distance, 1.0f), (dx + dz) / std::max(distance, 1.0f));
        if (update_ % 10 == 0) Click(heroine);
    }

    // A click, as the battle reads it: the attack's button, and on a trap slot the trap placed ahead
    // of her, on the sale the pointed trap sold.
    void Click(Player& heroine)
    {
        heroine.OnSkillInput(0, true);
        if (OnATrapSlot(heroine)) {
            const auto prototype = client_.MakeTrapPrototype(0, heroine.menuSlot - 1);
            if (!prototype) return;
            const RTS::Vector2 point =
                TrapPlacement::Point(client_, *prototype, heroine.x, heroine.z, heroine.facingX, heroine.facingZ);
            if (client_.AddTrap(*prototype, 0, heroine.menuSlot - 1, point.x, point.y, heroine.facingX,
                                heroine.facingZ))
                heroine.NoteTrapPlaced();
        } else if (heroine.menuSlot == Player::kMenuSell) {
            heroine.SellTrap();
        }
    }

    static bool OnATrapSlot(const Player& heroine)
    {
        return heroine.menuSlot >= 1 && heroine.menuSlot <= World::kTrapSlots;
    }

    // The menu's verdict on the place ahead, where the preview stands.
    Rules::Placement Verdict(const Player& heroine) const
    {
        if (!OnATrapSlot(heroine) || !heroine.placementPrototype) return Rules::Placement::kAllowed;
        const Trap& prototype = *heroine.placementPrototype;
        return client_.JudgePlacement(prototype, prototype.x, prototype.z);
    }

    // A click where the place ahead takes the trap or only the money is short (the menu says so);
    // elsewhere a step aside.
    void PlaceOrStepAside(Player& heroine)
    {
        const Rules::Placement verdict = Verdict(heroine);
        if (verdict == Rules::Placement::kAllowed || verdict == Rules::Placement::kLacksMoney)
            Click(heroine);
        else
            StepAside();
    }

    // A slot's key on the keyboard; on the pad one press of R2 (`pad` +1) or L2 (-1), which go
    // round the slots the menu offers.
    void PressSlotKey(Player& heroine, int32_t slot, int32_t pad)
    {
        if (trial_.input == Input::kKeyboard) {
            if (client_.IsSlotEnabled(slot)) heroine.SelectTrapSlot(slot);
            return;
        }
        constexpr int32_t kSlots = Player::kMenuSell + 1;
        int32_t next = heroine.menuSlot;
        do {
            next = (next + kSlots + pad) % kSlots;
        } while (!client_.IsSlotEnabled(next) && next != heroine.menuSlot);
        heroine.SelectTrapSlot(next);
    }

    // A tile's walk the way of a widening spiral, so that steps aside reach new tiles.
    void StepAside()
    {
        constexpr int32_t kTileSteps = 14;
        if (++leg_ > legLength_) {
            leg_ = 1;
            ++compass_;
            if (compass_ % 2 == 0) ++legLength_;
        }
        walking_ = kTileSteps;
    }

    // The stick's way for a way on the field, which she turns into the isometric field.
    static void WalkToward(Player& heroine, float dx, float dz)
    {
        const float length = std::max(std::hypot(dx, dz), 1.0f) * std::sqrt(2.0f);
        heroine.MoveByInput((dx - dz) / length, (dx + dz) / length);
    }

    // One update of the deed; true once it does no more (or has had its time).
    bool Do(Deed deed, Player& heroine)
    {
        constexpr int32_t kDeedTime = 900;
        const int32_t beat = deedUpdates_++;
        if (beat > kDeedTime || !client_.tutorial->Allows(HoldOf(deed))) return true;
        switch (deed) {
        case Deed::kSpend: return Spend(heroine);
        case Deed::kSkills: return UseSkills(heroine, beat);
        case Deed::kAttackKey:
            if (beat % 5 == 0) PressSlotKey(heroine, Player::kMenuAttack, -1);
            return heroine.menuSlot == Player::kMenuAttack;
        case Deed::kWalkOff: return WalkOff(heroine);
        case Deed::kSell: return Sell(heroine, beat);
        case Deed::kRun:
            heroine.OnHoldButton();
            heroine.MoveByInput(-1.0f, 0.0f);
            return beat >= Tutorial::kWait;
        case Deed::kPause:
            if (beat == 0 && !client_.paused) client_.SendPauseResume();
            return beat > Tutorial::kWait;
        case Deed::kStartWave: client_.SendStarting(); return true;
        case Deed::kWait: return beat >= 5 * Tutorial::kWait;
        }
        return true;
    }

    // Every coin on traps, the cheapest first, each a step further on; done once the money left
    // buys none and the server has answered the last purchase.
    bool Spend(Player& heroine)
    {
        const auto cheapest = CheapestTrap();
        if (!cheapest || client_.GetField(0)->money < cheapest->second) return ++idle_ > 12;
        idle_ = 0;
        if (heroine.menuSlot != cheapest->first) {
            PressSlotKey(heroine, cheapest->first, +1);
            return false;
        }
        if (Verdict(heroine) == Rules::Placement::kAllowed) Click(heroine);
        StepAside();
        return false;
    }

    // Each skill's key twice, in turn (the first push of an aimed skill shows its area), round after
    // round until a round starts none: MP and the gauge spent, the cool-downs running.
    bool UseSkills(Player& heroine, int32_t beat)
    {
        constexpr int32_t kPress = 12, kRound = 6, kRounds = 4;
        if (beat % kPress != 0) return false;
        const int32_t press = beat / kPress;
        if (press % kRound == 0 && press > 0) {
            if (!startedInRound_ || press >= kRound * kRounds) return true;
            startedInRound_ = false;
        }
        const int32_t skill = press / 2 % 3 + 1;
        heroine.OnSkillKey(skill);
        startedInRound_ = startedInRound_ || heroine.attackState == skill;
        return false;
    }

    bool WalkOff(Player& heroine)
    {
        const auto& goals = client_.GetStage()->goals;
        if (goals.empty() || DistanceToCircle(heroine) < 24.0f) return true;
        WalkToward(heroine, goals.front().x - heroine.x, goals.front().y - heroine.z);
        return false;
    }

    // The sale chosen, then every trap walked to and sold once pointed at.
    bool Sell(Player& heroine, int32_t beat)
    {
        if (heroine.menuSlot != Player::kMenuSell) {
            if (beat % 5 == 0) PressSlotKey(heroine, Player::kMenuSell, -1);
            return false;
        }
        const Trap* nearest = nullptr;
        float distance = 1e9f;
        for (const auto& object : client_.GetField(0)->Group(kObjectTrap)) {
            const auto* trap = static_cast<const Trap*>(object.get());
            if (trap == nullptr || !(trap->hp > 0.0f) || trap->GetSellValue() <= 0) continue;
            const float d = std::hypot(trap->x - heroine.x, trap->z - heroine.z);
            if (d < distance) {
                distance = d;
                nearest = trap;
            }
        }
        if (nearest == nullptr) return true;
        if (heroine.pointedTrap) {
            if (beat % 8 == 0) Click(heroine);
        } else {
            WalkToward(heroine, nearest->x - heroine.x, nearest->z - heroine.z);
        }
        return false;
    }

    Trial trial_;
    LocalGame game_;
    World& client_;
    int32_t update_ = 0;
    int32_t lessonStep_ = Tutorial::kNone;
    const Tutorial::Lesson* lesson_ = nullptr;
    int32_t lessonBegan_ = 0;
    int32_t lessonRan_ = 0;  // the updates in which the lesson ran
    Seen began_;
    size_t nextDeed_ = 0;
    int32_t deedUpdates_ = 0;
    int32_t idle_ = 0;
    bool startedInRound_ = false;
    int32_t walking_ = 0, compass_ = 0, leg_ = 0, legLength_ = 1;
};

// Each lesson of the three chapters, on a first play and on a replay, with the keyboard and the
// pad, is passed by a player who does what its band says after she did the deeds searched between
// the lessons before it. The search reaches the states that strand a player where a lesson asks
// what she cannot do: the money spent before a placement lesson, the menu on the attack as a
// lesson asks for a click that places, the second trap's slot chosen as F02 asks for its key, the
// menu on a trap slot as a replay's attack lesson asks for a click that attacks.
TEST(TutorialExploreTest, EveryLessonPassesFromEveryStateTheLessonsBeforeItLetAPlayerReach)
{
    LoadTutorialTexts();
    Covered covered;
    for (const Trial& trial : TrialsSearched()) {
        Explorer explorer(trial);
        EXPECT_TRUE(explorer.Play(covered));
    }
    struct Reached {
        int32_t chapter;
        bool cleared;
        Tutorial::Step step;
        const char* trait;
    };
    constexpr Reached kReached[] = {
        {1, false, Tutorial::kPlaceTrap, "money below the cheapest trap"},
        {1, false, Tutorial::kPlaceTrap, "menu on the attack"},
        {2, false, Tutorial::kF02PlaceTrap, "money below the cheapest trap"},
        {2, false, Tutorial::kF02PlaceTrap, "menu on the attack"},
        {2, false, Tutorial::kF02SwitchTrap, "menu on trap slot 2"},
        {2, false, Tutorial::kF02SwitchTrap, "menu on the attack"},
        {2, false, Tutorial::kF02Spell2, "a cool-down running"},
        {1, true, Tutorial::kAttack, "menu on trap slot 1"},
        {1, true, Tutorial::kPlaceTrap, "menu on the sale"},
    };
    for (const Reached& reached : kReached) {
        const std::set<std::string>& traits = covered[{reached.chapter, reached.cleared, reached.step}];
        EXPECT_TRUE(traits.contains(reached.trait))
            << "the search never reached " << Describe(reached.chapter, reached.step)
            << (reached.cleared ? " on a replay" : " on a first play") << " with " << reached.trait;
    }
}

}  // namespace
}  // namespace KwM::Game
