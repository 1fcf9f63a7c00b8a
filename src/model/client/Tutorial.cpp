#include "model/client/Tutorial.h"

#include <algorithm>
#include <cmath>

#include "data/StageKey.h"
#include "data/TextTable.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"

namespace KwM::Game {
namespace {

constexpr int32_t kTypewriterPeriod = static_cast<int32_t>(Tutorial::kWait * 0.05);
constexpr int32_t kSub1 = 1;
constexpr int32_t kSub2 = 2;
constexpr int32_t kSpell = 3;

}  // namespace

bool Tutorial::HasTutorial(uint32_t stageId, bool online)
{
    const int32_t chapter = StageKey::Chapter(stageId);
    return !online && StageKey::Route(stageId) == u'F' && chapter >= 1 && chapter <= TextTable::kTutorialLists &&
           StageKey::Difficulty(stageId) < 2;
}

Tutorial::Tutorial(World& world, int32_t kind) : world_(world), kind_(kind) {}

void Tutorial::Update()
{
    if (texts_.empty()) LoadTexts();
    heroine_ = readHeroine ? readHeroine(world_) : std::nullopt;
    switch (kind_) {
    case 1: RunChapter1(); break;
    case 2: RunChapter2(); break;
    case 3: RunChapter3(); break;
    default: break;
    }
    Type();
    Count();
}

// Chapter n reads list n - 1; a kind outside 1 to 3 gets the empty list, never a read before the
// first one.
void Tutorial::LoadTexts()
{
    TextTable& table = TextTable::Instance();
    table.BuildBuiltin();
    const auto set = world_.gamepadPrompt == 1 ? TextTable::TutorialSet::Gamepad : TextTable::TutorialSet::KeyboardMouse;
    if (kind_ >= 1 && kind_ <= TextTable::kTutorialLists) texts_ = table.GetTutorialTexts(set, kind_ - 1);
}

void Tutorial::Type()
{
    if (shownText_.size() == fullText_.size() || count_ % kTypewriterPeriod != 0) return;
    shownText_ = fullText_.substr(0, std::min(shownText_.size() + 1, fullText_.size()));
    if (onTextChanged) onTextChanged();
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
    }
}

bool Tutorial::AllowsSkill(int32_t type) const
{
    switch (type) {
    case kSub1: return currentStep_ >= kSpell1;
    case kSub2: return currentStep_ >= kSpell2;
    case kSpell: return currentStep_ >= kLastWord;
    default: return true;
    }
}

void Tutorial::SetNextStep(Step step)
{
    skipCount_ = true;
    conditionMet_ = false;
    pendingStep_ = step;
    currentStep_ = kNone;
    if (onTextChanged) onTextChanged();
    if (onStateChanged) onStateChanged(step);
}

void Tutorial::RunChapter1()
{
    switch (currentStep_) {
    case kOpening:
        startPermitted_ = false;
        if (At(1)) SetNextStep(kWalk);
        break;
    case kWalk:
        Show(0);
        if (heroine_ && count_ < kWait) {
            rememberedX_ = heroine_->x;
            rememberedY_ = heroine_->y;
            rememberedZ_ = heroine_->z;
        }
        if (At(1) && heroine_) {
            const float dx = heroine_->x - rememberedX_;
            const float dy = heroine_->y - rememberedY_;
            const float dz = heroine_->z - rememberedZ_;
            if (dx * dx + dy * dy + dz * dz > 0.0f) ListenerThen(kTurn);
        }
        break;
    case kTurn:
        Show(1);
        if (heroine_ && count_ < kWait) {
            rememberedFacingX_ = heroine_->facingX;
            rememberedFacingZ_ = heroine_->facingZ;
        }
        if (At(1) && heroine_ &&
            (heroine_->facingX != rememberedFacingX_ || heroine_->facingZ != rememberedFacingZ_)) {
            ListenerThen(kAttack);
        }
        break;
    case kAttack:
        Show(2);
        if (At(1) && heroine_ && heroine_->attackState == 0) ListenerThen(kAttackTurned);
        break;
    case kAttackTurned:
        Show(3);
        if (heroine_ && (count_ < kWait || conditionMet_)) {
            rememberedFacingX_ = heroine_->facingX;
            rememberedFacingZ_ = heroine_->facingZ;
        }
        if (At(1) && heroine_ && heroine_->attackState == 0 &&
            (heroine_->facingX != rememberedFacingX_ || heroine_->facingZ != rememberedFacingZ_)) {
            Met();
        }
        ThenAfter(1, kGoals);
        break;
    case kGoals:
        Show(4);
        After(6, kFirstWave);
        break;
    case kFirstWave:
        Show(5);
        PermitWaveThenMet();
        if (conditionMet_) {
            fullText_ = TextAt(6);
            ThenAfter(6, kFirstWaveEnds);
        }
        break;
    case kFirstWaveEnds:
        startPermitted_ = false;
        WhenPhase(kStatePreparation, kChooseTrap);
        break;
    case kChooseTrap:
        Show(7);
        if (At(1) && MenuSlotChosen()) {
            Met();
            fullText_ = TextAt(8);
        }
        ThenAfter(5, kPlaceTrap);
        break;
    case kPlaceTrap:
        Show(9);
        if (At(1) && TrapCount() >= 1) ListenerThen(kWhereTrapsGo);
        break;
    case kWhereTrapsGo:
        fullText_ = TextAt(10);
        After(6, kBackToAttack);
        break;
    case kBackToAttack:
        fullText_ = TextAt(11);
        After(6, kTrapsAndAttacks);
        break;
    case kTrapsAndAttacks:
        Show(12);
        After(7, kSecondWave);
        break;
    case kSecondWave:
        Show(13);
        if (At(1)) {
            startPermitted_ = true;
            WhenPhase(kStateWave, kHoldTheLine);
        }
        break;
    case kHoldTheLine:
        Show(14);
        if (At(8)) WhenPhase(kStateWave, kSecondWaveEnds);
        break;
    case kSecondWaveEnds:
        startPermitted_ = false;
        WhenPhase(kStatePreparation, kSpell1);
        break;
    case kSpell1:
        Show(15);
        if (At(1) && SkillRequested(kSub1)) Met();
        ThenAfter(1, kMp);
        break;
    case kMp:
        Show(16);
        After(6, kSpell2);
        break;
    case kSpell2:
        Show(17);
        if (At(1) && SkillRequested(kSub2)) Met();
        ThenAfter(1, kSpellGauge);
        break;
    case kSpellGauge:
        Show(18);
        After(6, kLastWord);
        break;
    case kLastWord:
        Show(19);
        if (FirstUpdate()) SendCheatFull();
        if (At(1) && SkillRequested(kSpell)) Met();
        ThenAfter(1, kLastWordAgain);
        break;
    case kLastWordAgain:
        Show(20);
        After(6, kRun);
        break;
    case kRun:
        Show(21);
        freeInput_ = true;
        if (At(1) && heroine_ && !heroine_->aimedLastStep) Met();
        ThenAfter(1, kLastWave);
        break;
    case kLastWave:
        Show(22);
        if (At(1)) {
            startPermitted_ = true;
            WhenPhase(kStateWave, kLastEnemies);
        }
        break;
    case kLastEnemies:
        Show(23);
        After(8, kChapter1Over);
        break;
    default: break;  // the last step rests; none runs while a change is pending
    }
}

void Tutorial::RunChapter2()
{
    freeInput_ = true;
    switch (currentStep_) {
    case kOpening:
        startPermitted_ = false;
        if (At(1)) SetNextStep(kF02ChooseTrap);
        break;
    case kF02ChooseTrap:
        Show(0);
        if (At(1) && MenuSlotChosen()) Met();
        ThenAfter(1, kF02SwitchTrap);
        break;
    case kF02SwitchTrap:  // straight from one trap slot to another
        Show(1);
        if (At(1) && heroine_) {
            const int32_t slot = heroine_->menuSlot;
            if (slot != 0 && rememberedMenuSlot_ != 0 && slot != rememberedMenuSlot_) Met();
            rememberedMenuSlot_ = slot;
        }
        ThenAfter(1, kF02TrapKinds);
        break;
    case kF02TrapKinds:
        Show(2);
        After(5, kF02Face);
        break;
    case kF02Face:
        Show(3);
        if (At(1) && heroine_ && std::abs(heroine_->facingX) > 0.8f) {
            Met();
            rememberedMenuSlot_ = heroine_->menuSlot;
        }
        ThenAfter(1, kF02PlaceTrap);
        break;
    case kF02PlaceTrap:
        Show(4);
        if (At(1) && TrapCount() >= 1) ListenerThen(kF02TrapsWork);
        break;
    case kF02TrapsWork:
        Show(5);
        if (At(6)) ListenerThen(kF02Spell2);
        break;
    case kF02Spell2:
        Show(6);
        if (At(1) && SkillRequested(kSub2)) Met();
        ThenAfter(1, kF02SpellReach);
        break;
    case kF02SpellReach:
        Show(7);
        if (At(6)) ListenerThen(kF02GatherTraps);
        break;
    case kF02GatherTraps:
        Show(8);
        if (At(6)) ListenerThen(kF02FirstWave);
        break;
    case kF02FirstWave:
        Show(9);
        PermitWaveThenMet();
        if (conditionMet_ && FirstUpdate()) startPermitted_ = false;
        ThenAfter(6, kF02FirstWaveEnds);
        break;
    case kF02FirstWaveEnds: WhenPhase(kStatePreparation, kF02PowerUps); break;
    case kF02PowerUps:
        Show(10);
        if (FirstUpdate()) SendPowerUpDrops();
        After(6, kF02NextWave);
        break;
    case kF02NextWave:
        Show(11);
        if (FirstUpdate()) SendPowerUpDrops();
        if (At(6)) {
            SetNextStep(kF02Over);
            startPermitted_ = true;
        }
        break;
    default: break;  // the last step rests
    }
}

void Tutorial::RunChapter3()
{
    freeInput_ = true;
    switch (currentStep_) {
    case kOpening:
        startPermitted_ = false;
        if (At(1)) SetNextStep(kF03ChooseTrap);
        break;
    case kF03ChooseTrap:
        Show(0);
        if (At(1) && MenuSlotChosen()) Met();
        ThenAfter(1, kF03FirstWave);
        break;
    case kF03FirstWave:
        Show(1);
        PermitWaveThenMet();
        ThenAfter(6, kF03FirstWaveEnds);
        break;
    case kF03FirstWaveEnds: WhenPhase(kStatePreparation, kF03Sale); break;
    case kF03Sale:
        Show(2);
        PermitWaveThenMet();
        ThenAfter(6, kF03Over);
        break;
    default: break;  // the last step rests
    }
}

const std::u16string& Tutorial::TextAt(int32_t index) const
{
    static const std::u16string kNone;
    return index >= 0 && static_cast<size_t>(index) < texts_.size() ? texts_[static_cast<size_t>(index)] : kNone;
}

void Tutorial::Show(int32_t index)
{
    if (FirstUpdate()) fullText_ = TextAt(index);
}

void Tutorial::Met()
{
    count_ = 0;
    conditionMet_ = true;
    if (onConditionMet) onConditionMet();
}

void Tutorial::ListenerThen(Step step)
{
    if (onConditionMet) onConditionMet();
    SetNextStep(step);
}

void Tutorial::ThenAfter(int32_t waits, Step step)
{
    if (conditionMet_ && count_ >= waits * kWait) SetNextStep(step);
}

void Tutorial::After(int32_t waits, Step step)
{
    if (At(waits)) SetNextStep(step);
}

void Tutorial::PermitWaveThenMet()
{
    if (!At(1)) return;
    startPermitted_ = true;
    if (Phase() == kStateWave) Met();
}

void Tutorial::WhenPhase(uint8_t phase, Step step)
{
    if (Phase() == phase) SetNextStep(step);
}

bool Tutorial::MenuSlotChosen()
{
    return heroine_ && heroine_->menuSlot != 0;
}

bool Tutorial::SkillRequested(int32_t skill)
{
    return heroine_ && heroine_->lastRequestedSkill == skill;
}

void Tutorial::SendCheatFull()
{
    world_.SendCommand(MakeReference<Command_C2S_Cheat_Full>());
}

void Tutorial::SendPowerUpDrops()
{
    world_.SendCommand(MakeReference<Command_C2S_UFOEnabled>());
}

int32_t Tutorial::TrapCount() const
{
    const World::Field* field = world_.GetField(0);
    return field == nullptr ? 0 : static_cast<int32_t>(field->Group(kObjectTrap).size());
}

uint8_t Tutorial::Phase() const
{
    return world_.phase;
}

}  // namespace KwM::Game
