#include "model/client/Tutorial.h"

#include <algorithm>
#include <cmath>

#include "data/StageKey.h"
#include "data/TextTable.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"

namespace KwM::Game {
namespace {

constexpr int32_t kTypewriterPeriod = static_cast<int32_t>(Tutorial::kWait * 0.05);
constexpr uint8_t kPreparing = 2;
constexpr uint8_t kWaveRunning = 3;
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
    case 1: RunChapter1(currentStep_); break;
    case 2: RunChapter2(currentStep_); break;
    case 3: RunChapter3(currentStep_); break;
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
    if (pendingStep_ != 0) ++pendingCounter_;
    if (pendingCounter_ > kWait) {
        currentStep_ = pendingStep_;
        pendingStep_ = 0;
        pendingCounter_ = 0;
        count_ = 0;
        fullText_.clear();
        shownText_.clear();
    }
}

void Tutorial::SetNextStep(int32_t step)
{
    skipCount_ = true;
    conditionMet_ = false;
    pendingStep_ = step;
    currentStep_ = 0;
    if (onTextChanged) onTextChanged();
    if (onStateChanged) onStateChanged(step);
}

void Tutorial::RunChapter1(int32_t step)
{
    switch (step) {
    case 1:
        startPermitted_ = false;
        if (At(1)) SetNextStep(2);
        break;
    case 2:  // move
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
            if (dx * dx + dy * dy + dz * dz > 0.0f) ListenerThen(3);
        }
        break;
    case 3:  // turn
        Show(1);
        if (heroine_ && count_ < kWait) {
            rememberedFacingX_ = heroine_->facingX;
            rememberedFacingZ_ = heroine_->facingZ;
        }
        if (At(1) && heroine_ &&
            (heroine_->facingX != rememberedFacingX_ || heroine_->facingZ != rememberedFacingZ_)) {
            ListenerThen(4);
        }
        break;
    case 4:  // attack
        Show(2);
        if (At(1) && heroine_ && heroine_->attackState == 0) ListenerThen(5);
        break;
    case 5:  // attack while turning
        Show(3);
        if (heroine_ && (count_ < kWait || conditionMet_)) {
            rememberedFacingX_ = heroine_->facingX;
            rememberedFacingZ_ = heroine_->facingZ;
        }
        if (At(1) && heroine_ && heroine_->attackState == 0 &&
            (heroine_->facingX != rememberedFacingX_ || heroine_->facingZ != rememberedFacingZ_)) {
            Met();
        }
        ThenAfter(1, 6);
        break;
    case 6: Show(4); After(6, 7); break;
    case 7:  // the first wave
        Show(5);
        PermitWaveThenMet();
        if (conditionMet_) {
            fullText_ = TextAt(6);
            ThenAfter(6, 8);
        }
        break;
    case 8:
        startPermitted_ = false;
        WhenPhase(kPreparing, 9);
        break;
    case 9:  // the battle menu
        Show(7);
        if (At(1) && MenuSlotChosen()) {
            Met();
            fullText_ = TextAt(8);
        }
        ThenAfter(5, 10);
        break;
    case 10:  // place a trap
        Show(9);
        if (At(1) && TrapCount() >= 1) ListenerThen(11);
        break;
    case 11: fullText_ = TextAt(10); After(6, 12); break;
    case 12: fullText_ = TextAt(11); After(6, 13); break;
    case 13: Show(12); After(7, 14); break;
    case 14:
        Show(13);
        if (At(1)) {
            startPermitted_ = true;
            WhenPhase(kWaveRunning, 16);
        }
        break;
    case 16:
        Show(14);
        if (At(8)) WhenPhase(kWaveRunning, 15);
        break;
    case 15:
        startPermitted_ = false;
        WhenPhase(kPreparing, 17);
        break;
    case 17:
        Show(15);
        if (At(1) && SkillRequested(kSub1)) Met();
        ThenAfter(1, 18);
        break;
    case 18: Show(16); After(6, 19); break;
    case 19:
        Show(17);
        if (At(1) && SkillRequested(kSub2)) Met();
        ThenAfter(1, 20);
        break;
    case 20: Show(18); After(6, 21); break;
    case 21:
        Show(19);
        if (FirstUpdate()) SendCheatFull();
        if (At(1) && SkillRequested(kSpell)) Met();
        ThenAfter(1, 22);
        break;
    case 22: Show(20); After(6, 23); break;
    case 23:  // run
        Show(21);
        freeInput_ = true;
        if (At(1) && heroine_ && !heroine_->aimedLastStep) Met();
        ThenAfter(1, 24);
        break;
    case 24:
        Show(22);
        if (At(1)) {
            startPermitted_ = true;
            WhenPhase(kWaveRunning, 25);
        }
        break;
    case 25: Show(23); After(8, 26); break;
    default: break;  // 26 rests; 0 waits for the pending step
    }
}

void Tutorial::RunChapter2(int32_t step)
{
    freeInput_ = true;
    switch (step) {
    case 1:
        startPermitted_ = false;
        if (At(1)) SetNextStep(27);
        break;
    case 27:
        Show(0);
        if (At(1) && MenuSlotChosen()) Met();
        ThenAfter(1, 28);
        break;
    case 28:  // switch straight from one trap slot to another
        Show(1);
        if (At(1) && heroine_) {
            const int32_t slot = heroine_->menuSlot;
            if (slot != 0 && rememberedMenuSlot_ != 0 && slot != rememberedMenuSlot_) Met();
            rememberedMenuSlot_ = slot;
        }
        ThenAfter(1, 29);
        break;
    case 29: Show(2); After(5, 30); break;
    case 30:
        Show(3);
        if (At(1) && heroine_ && std::abs(heroine_->facingX) > 0.8f) {
            Met();
            rememberedMenuSlot_ = heroine_->menuSlot;
        }
        ThenAfter(1, 31);
        break;
    case 31:
        Show(4);
        if (At(1) && TrapCount() >= 1) ListenerThen(32);
        break;
    case 32:
        Show(5);
        if (At(6)) ListenerThen(33);
        break;
    case 33:
        Show(6);
        if (At(1) && SkillRequested(kSub2)) Met();
        ThenAfter(1, 34);
        break;
    case 34:
        Show(7);
        if (At(6)) ListenerThen(35);
        break;
    case 35:
        Show(8);
        if (At(6)) ListenerThen(36);
        break;
    case 36:
        Show(9);
        PermitWaveThenMet();
        if (conditionMet_ && FirstUpdate()) startPermitted_ = false;
        ThenAfter(6, 37);
        break;
    case 37: WhenPhase(kPreparing, 38); break;
    case 38:
        Show(10);
        if (FirstUpdate()) SendPowerUpDrops();
        After(6, 39);
        break;
    case 39:
        Show(11);
        if (FirstUpdate()) SendPowerUpDrops();
        if (At(6)) {
            SetNextStep(40);
            startPermitted_ = true;
        }
        break;
    default: break;  // 40 rests
    }
}

void Tutorial::RunChapter3(int32_t step)
{
    freeInput_ = true;
    switch (step) {
    case 1:
        startPermitted_ = false;
        if (At(1)) SetNextStep(41);
        break;
    case 41:
        Show(0);
        if (At(1) && MenuSlotChosen()) Met();
        ThenAfter(1, 42);
        break;
    case 42:
    case 44:
        Show(step == 42 ? 1 : 2);
        PermitWaveThenMet();
        ThenAfter(6, step + 1);
        break;
    case 43: WhenPhase(kPreparing, 44); break;
    default: break;  // 45 rests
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

void Tutorial::ListenerThen(int32_t step)
{
    if (onConditionMet) onConditionMet();
    SetNextStep(step);
}

void Tutorial::ThenAfter(int32_t waits, int32_t step)
{
    if (conditionMet_ && count_ >= waits * kWait) SetNextStep(step);
}

void Tutorial::After(int32_t waits, int32_t step)
{
    if (At(waits)) SetNextStep(step);
}

void Tutorial::PermitWaveThenMet()
{
    if (!At(1)) return;
    startPermitted_ = true;
    if (Phase() == kWaveRunning) Met();
}

void Tutorial::WhenPhase(uint8_t phase, int32_t step)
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
