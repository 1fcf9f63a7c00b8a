#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KwM::Common {

// The bookkeeping of the loadout and upgrade screens: the candidates a screen offers (unlocked
// heroines, the eleven player upgrades, unlocked traps), the one under the cursor, the picks made
// so far and, on the trap upgrade screen, the trap chosen and its upgrade row. It writes the
// player's choice into the save data and saves the file when the edit ends. Each screen makes one
// in its set-up and installs the callbacks it needs; every callback runs only when set. Main
// thread only.
class EditContentModel : public std::enable_shared_from_this<EditContentModel> {
public:
    enum Mode : int32_t { HeroineLoadout = 0, PlayerUpgrade = 1, TrapLoadout = 2, TrapUpgrade = 3 };

    static constexpr int32_t kIconColumns = 5;
    static constexpr int32_t kIconRows = 5;
    // The icon grid's cells: a damaged save listing more unlocks offers only the first ones.
    static constexpr int32_t kMaxCandidates = kIconColumns * kIconRows;
    static constexpr int32_t kPickSlots = 4;
    static constexpr int32_t kSlots = 3;

    using Callback = std::function<void()>;

    std::function<void(bool)> OnReinforced;
    Callback OnCurrentSet;
    Callback OnCurrentCleared;
    Callback OnPicked;
    Callback OnCommitted;
    Callback OnDecided;
    Callback OnSlotSet;
    Callback OnSlotCleared;

    // Picks the screen (Mode) and lists its candidates in ascending id: the unlocked heroines, the
    // upgrade ids 0-10, or the unlocked traps. The loadouts start with no picks, one pick allowed
    // for the heroine and four for the traps.
    void SetMode(int32_t mode);

    // The confirm action on the current candidate. Loadouts: records the pick and commits once the
    // picks are complete (the limit reached, or every candidate picked). Player upgrade: buys a
    // level of the current upgrade. Trap upgrade: decides on the current trap. False when refused:
    // no current candidate, the picks complete, or a trap already decided.
    bool Pick();
    // Ends the edit, once: stores a completed loadout in the save data, saves the file and runs
    // OnCommitted. Safe when OnCommitted drops the last owner of the model.
    void Commit();
    // Buys a level of the current slot of the decided candidate; false when refused.
    bool ApplyReinforcement();

    int32_t GetMode() const { return mode_; }
    int32_t CandidateCount() const { return static_cast<int32_t>(candidates_.size()); }
    // The id of a candidate; -1 outside the list.
    int32_t CandidateId(int32_t index) const;
    int32_t IconColumns() const { return kIconColumns; }

    // The image key of a candidate (empty outside the list), and its selected face's key.
    std::u16string IconKey(int32_t index) const;
    std::u16string SelectedIconKey(int32_t index) const;
    // Of the current candidate; empty when there is none.
    std::u16string CurrentIconKey() const;
    std::u16string CurrentName() const;
    // The heroine's or trap's description; empty for the player upgrades.
    std::u16string CurrentDescription() const;
    // What buying slot 0-2 of the current candidate does: the upgrade's description (every slot)
    // or the trap row's; empty elsewhere.
    std::u16string ReinforceDescription(int32_t slot) const;
    // The level of slot 0-2 of the current candidate (0 elsewhere).
    int32_t ReinforceValue(int32_t slot) const;

    // The candidate under the cursor: 0 at first, -1 for none. The icons move it.
    int32_t CurrentIndex() const { return currentIndex_; }
    void SetCurrentIndex(int32_t index) { currentIndex_ = index; }
    void RunCurrentSet();
    void RunCurrentCleared();

    // Trap upgrade: a trap is decided and its rows are in use.
    bool IsDecided() const { return decided_; }
    // Backs out of the rows and runs OnDecided.
    void ClearDecided();
    // The trap row under the cursor (0-2), or -1.
    int32_t CurrentSlot() const { return currentSlot_; }
    void SetCurrentSlot(int32_t slot) { currentSlot_ = slot; }
    void RunSlotSet();
    void RunSlotCleared();

    bool IsCommitted() const { return committed_; }
    int32_t PickCount() const { return pickCount_; }
    int32_t PickLimit() const { return pickLimit_; }
    // Candidate indices in pick order, -1 for an empty pick.
    const std::array<int32_t, kPickSlots>& Picks() const { return picks_; }

private:
    bool HasCandidate(int32_t index) const { return index >= 0 && index < CandidateCount(); }
    bool HasCurrent() const { return HasCandidate(currentIndex_); }
    bool PicksComplete() const;
    bool PickForLoadout();
    void StoreLoadout() const;
    // Every operation that runs a callback holds the model for the call, so that a callback
    // dropping the model's last owner (a screen closing) cannot destroy it while it runs.
    std::shared_ptr<EditContentModel> Hold() { return weak_from_this().lock(); }

    int32_t mode_ = HeroineLoadout;
    std::vector<int32_t> candidates_;
    bool decided_ = false;
    bool committed_ = false;
    std::set<int32_t> picked_;
    int32_t currentIndex_ = 0;
    int32_t pickCount_ = 0;
    int32_t pickLimit_ = kPickSlots;
    int32_t currentSlot_ = -1;
    std::array<int32_t, kPickSlots> picks_{-1, -1, -1, -1};
};

std::shared_ptr<EditContentModel> MakeEditContentModel();

}  // namespace KwM::Common
