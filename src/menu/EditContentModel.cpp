/*
 * Turns icon indices into picks, and picks into save data. SetMode fills the candidate list that
 * the lookups, Pick and the storing index, so it comes first. In the loadouts Pick records indices
 * and commits by itself once the picks are complete; a player upgrade is bought at once, while a
 * trap is first decided and then raised through ApplyReinforcement. The cursor, the slot and the
 * decided flag are shared by these calls, and Pick and Commit change the state before they run
 * their callbacks.
 */
#include "menu/EditContentModel.h"

#include <cstdio>

#include "data/SaveData.h"
#include "data/TextTable.h"

namespace KwM::Common {

namespace {

template <typename Function, typename... Args>
void RunIfSet(const Function& callback, Args... args)
{
    if (callback) {
        callback(args...);
    }
}

TextTable& Texts()
{
    return TextTable::Instance();
}

bool IsLoadout(int32_t mode)
{
    return mode == EditContentModel::HeroineLoadout || mode == EditContentModel::TrapLoadout;
}

bool IsTrapMode(int32_t mode)
{
    return mode == EditContentModel::TrapLoadout || mode == EditContentModel::TrapUpgrade;
}

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < EditContentModel::kSlots;
}

}  // namespace

void EditContentModel::SetMode(int32_t mode)
{
    mode_ = mode;
    // Only the loadouts count picks. A new model set to an upgrade mode keeps 0 picks against a
    // limit of 4, so the limit test in Pick does not refuse purchases.
    if (IsLoadout(mode)) {
        picks_.fill(-1);
        picked_.clear();
        pickCount_ = 0;
        pickLimit_ = mode == HeroineLoadout ? 1 : kPickSlots;
    }
    const auto& save = SaveData::Instance();
    candidates_.clear();
    if (mode == HeroineLoadout) {
        candidates_.assign(save.unlockedHeroines.begin(), save.unlockedHeroines.end());
    } else if (mode == PlayerUpgrade) {
        for (int32_t id = 0; id < TextTable::kUpgrades; ++id) {
            candidates_.push_back(id);
        }
    } else if (IsTrapMode(mode)) {
        candidates_.assign(save.unlockedTraps.begin(), save.unlockedTraps.end());
    }
    // With 27 unlocks the message reports 27 and the list is cut to 25. The message comes first
    // because CandidateCount reads the list's present size.
    if (CandidateCount() > kMaxCandidates) {
        std::fprintf(stderr, "EditContentModel: the save unlocks %d candidates; the screen offers the first %d\n",
                     CandidateCount(), kMaxCandidates);
        candidates_.resize(kMaxCandidates);
    }
}

int32_t EditContentModel::CandidateId(int32_t index) const
{
    return HasCandidate(index) ? candidates_[static_cast<size_t>(index)] : -1;
}

std::u16string EditContentModel::IconKey(int32_t index) const
{
    if (!HasCandidate(index)) {
        return {};
    }
    const int32_t id = CandidateId(index);
    if (mode_ == HeroineLoadout) {
        return Texts().GetHeroineKey(id);
    }
    if (mode_ == PlayerUpgrade) {
        return Texts().GetUpgradeKey(id);
    }
    return IsTrapMode(mode_) ? Texts().GetTrapKey(id) : std::u16string();
}

std::u16string EditContentModel::SelectedIconKey(int32_t index) const
{
    return IconKey(index) + u"_Selected";
}

std::u16string EditContentModel::CurrentIconKey() const
{
    return HasCurrent() ? IconKey(currentIndex_) : std::u16string();
}

std::u16string EditContentModel::CurrentName() const
{
    if (!HasCurrent()) {
        return {};
    }
    const int32_t id = CandidateId(currentIndex_);
    if (mode_ == HeroineLoadout) {
        return Texts().GetHeroineName(id);
    }
    if (mode_ == PlayerUpgrade) {
        return Texts().GetUpgradeName(id);
    }
    return IsTrapMode(mode_) ? Texts().GetTrapName(id) : std::u16string();
}

std::u16string EditContentModel::CurrentDescription() const
{
    if (!HasCurrent()) {
        return {};
    }
    const int32_t id = CandidateId(currentIndex_);
    if (mode_ == HeroineLoadout) {
        return Texts().GetHeroineDesc(id);
    }
    return IsTrapMode(mode_) ? Texts().GetTrapDesc(id) : std::u16string();
}

std::u16string EditContentModel::ReinforceDescription(int32_t slot) const
{
    if (!HasCurrent() || !IsSlot(slot)) {
        return {};
    }
    const int32_t id = CandidateId(currentIndex_);
    if (mode_ == PlayerUpgrade) {
        return Texts().GetUpgradeDesc(id);
    }
    return mode_ == TrapUpgrade ? Texts().GetTrapReinforceDesc(id, slot) : std::u16string();
}

int32_t EditContentModel::ReinforceValue(int32_t slot) const
{
    // Both checks come before the indexing below: a slot of -1, cast to size_t, would become a
    // huge index.
    if (!HasCurrent() || !IsSlot(slot)) {
        return 0;
    }
    const int32_t id = CandidateId(currentIndex_);
    const auto& save = SaveData::Instance();
    if (mode_ == PlayerUpgrade) {
        return save.GetPlayerReinforceLevels(id)[static_cast<size_t>(slot)];
    }
    if (mode_ == TrapUpgrade) {
        return save.GetTrapReinforceLevels(static_cast<uint8_t>(id))[static_cast<size_t>(slot)];
    }
    return 0;
}

bool EditContentModel::Pick()
{
    const auto self = Hold();
    // The limit test also guards the array in PickForLoadout: the count is below the limit there,
    // so the index written is at most 3.
    if (pickCount_ == pickLimit_ || !HasCurrent() || decided_) {
        return false;
    }
    if (IsLoadout(mode_)) {
        return PickForLoadout();
    }
    if (mode_ == PlayerUpgrade) {
        // The purchase needs no decision step, and OnReinforced runs for a refused purchase too,
        // with false.
        const bool reinforced = SaveData::Instance().ReinforcePlayer(CandidateId(currentIndex_));
        RunIfSet(OnReinforced, reinforced);
        return reinforced;
    }
    if (mode_ == TrapUpgrade) {
        // Nothing is bought yet. The flag makes further picks fail until ClearDecided, and
        // ApplyReinforcement requires it.
        decided_ = true;
        RunIfSet(OnDecided);
        return true;
    }
    return false;
}

// The same candidate may be picked again; it then fills a further slot.
bool EditContentModel::PickForLoadout()
{
    // Picks hold candidate indices, not ids; StoreLoadout translates them, so the candidate list
    // must not change between the two.
    picks_[static_cast<size_t>(pickCount_)] = currentIndex_;
    picked_.insert(currentIndex_);
    ++pickCount_;
    RunIfSet(OnPicked);
    if (PicksComplete()) {
        Commit();
    }
    return true;
}

// Picking every candidate completes the picks too; with no candidate nothing is picked, so backing
// out of an empty list keeps the loadout the save holds.
bool EditContentModel::PicksComplete() const
{
    // The set counts different candidates, the counter counts picks. With two unlocked traps,
    // picking 0 then 1 completes after two picks, while picking 0 again and again completes only
    // at the fourth.
    return pickCount_ == pickLimit_ || (!picked_.empty() && picked_.size() == candidates_.size());
}

void EditContentModel::Commit()
{
    const auto self = Hold();
    if (committed_) {
        return;
    }
    // Set before the save and the callback, so that a callback which calls Commit again returns at
    // once instead of saving twice.
    committed_ = true;
    // The loadout must be in the save data before Save writes it. StoreLoadout may leave the data
    // as it was, and the save still runs.
    StoreLoadout();
    SaveData::Instance().Save();
    RunIfSet(OnCommitted);
}

void EditContentModel::StoreLoadout() const
{
    auto& save = SaveData::Instance();
    // Backing out without a pick leaves -1 here, and the heroine chosen before stays.
    if (mode_ == HeroineLoadout && picks_[0] != -1) {
        save.selectedHeroine = static_cast<uint8_t>(CandidateId(picks_[0]));
    }
    // A trap loadout left half picked is dropped as a whole, so the save keeps its former four
    // slots rather than a mixture.
    if (mode_ == TrapLoadout && PicksComplete()) {
        for (size_t slot = 0; slot < picks_.size(); ++slot) {
            // Empty picks are stored as 0. Candidates {3, 5} with picks {1, 0, -1, -1} store {5,
            // 3, 0, 0}.
            save.trapLoadout[slot] = picks_[slot] == -1 ? 0 : static_cast<uint8_t>(CandidateId(picks_[slot]));
        }
    }
}

bool EditContentModel::ApplyReinforcement()
{
    const auto self = Hold();
    // Needs a candidate under the cursor as well as the decision: the id comes from the current
    // index, not from one remembered when the trap was decided.
    if (!HasCurrent() || currentSlot_ == -1 || !decided_) {
        return false;
    }
    auto& save = SaveData::Instance();
    const int32_t id = CandidateId(currentIndex_);
    const bool reinforced = mode_ == PlayerUpgrade ? save.ReinforcePlayer(id)
                                                   : save.ReinforceTrap(static_cast<uint8_t>(id), currentSlot_);
    RunIfSet(OnReinforced, reinforced);
    return reinforced;
}

void EditContentModel::RunCurrentSet()
{
    const auto self = Hold();
    RunIfSet(OnCurrentSet);
}

void EditContentModel::RunCurrentCleared()
{
    const auto self = Hold();
    RunIfSet(OnCurrentCleared);
}

void EditContentModel::ClearDecided()
{
    const auto self = Hold();
    decided_ = false;
    // The same callback runs when a trap is decided and when the decision is withdrawn, so it has
    // to ask IsDecided which of the two happened.
    RunIfSet(OnDecided);
}

void EditContentModel::RunSlotSet()
{
    const auto self = Hold();
    RunIfSet(OnSlotSet);
}

void EditContentModel::RunSlotCleared()
{
    const auto self = Hold();
    RunIfSet(OnSlotCleared);
}

std::shared_ptr<EditContentModel> MakeEditContentModel()
{
    // Shared ownership is needed by Hold: for a model not owned by a shared_ptr it gives null and
    // keeps nothing alive.
    return std::make_shared<EditContentModel>();
}

}  // namespace KwM::Common
