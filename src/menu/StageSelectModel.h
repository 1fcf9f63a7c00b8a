#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct HeroineBest;
struct StageRecord;

namespace KwM::Scenes {

// The state of the story stage select (route, difficulty, the chapter under the cursor) and its
// answers about stages: which are open and cleared, which heroine a stage forces, the best rank,
// score and time, and the texts of the unlock notices. It reads the save data and the text table
// and writes nothing but its own fields. One per visit of the screen; main thread only.
class StageSelectModel {
public:
    static constexpr int32_t kNoHeroineTime = 107374182;
    // The heroine id that stands for no particular heroine.
    static constexpr uint8_t kAnyHeroine = 128;
    // The four edit screens, numbered as the menu notices that announce them.
    enum EditScreen : int32_t {
        kReinforceTrap = 1,
        kSelectTrap = 2,
        kSelectCharacter = 3,
        kReinforceCharacter = 4,
    };

    StageSelectModel();
    virtual ~StageSelectModel() = default;

    static int32_t MakeStageKey(uint16_t route, int32_t chapter, int8_t difficulty);

    // Takes the route and the difficulties its unlocks allow; the change callback does not run.
    void SetRoute(uint16_t route);
    // Steps to the previous (0) or next (1) allowed difficulty among easy, normal and hard, then
    // runs the change callback; nothing at all when only normal is allowed.
    void CycleDifficulty(int32_t direction);
    // The saved difficulty, then the change callback.
    void LoadSavedDifficulty();

    // Whether the open run of chapters from chapter 1 of route 0 ('F') or 1 ('T') holds one never
    // won at the current difficulty.
    bool HasUnclearedStage(int32_t routeIndex) const;
    // Chapters of the current route open at the current difficulty, from chapter 1 up to the first
    // closed one.
    int32_t CountStages() const;
    // The key naming the stage's description picture.
    std::u16string GetStageNameKey(int32_t chapter) const;
    // True when the stage forces a heroine, whose id is written to `heroine`.
    bool QueryStageRecord(uint16_t route, int32_t chapter, uint8_t& heroine) const;
    // The heroine that plays the chapter: the forced one, else the save's current heroine.
    uint8_t StageHeroine(int32_t chapter) const;
    // Whether the heroine that plays the chapter has won it, and so has bests there; another
    // heroine's win gives her none.
    bool HasHeroineBest(int32_t chapter) const;
    // The chapter's best rank, score and time (frames) reached with the heroine that plays it; 0, 0
    // and kNoHeroineTime when she has not won it.
    int32_t GetHeroineRank(int32_t chapter) const;
    int32_t GetHeroineScore(int32_t chapter) const;
    int32_t GetHeroineTime(int32_t chapter) const;
    const StageRecord* FindStageData(int32_t key) const;

    std::u16string GetCharacterRewardText(uint8_t heroine) const;
    std::u16string GetTrapRewardText(uint8_t trap) const;
    std::u16string GetMenuText(int32_t kind) const;

    // An edit screen opens with a chapter of route 'F' at easy, the one that the win announcing it
    // opens.
    bool IsEditScreenOpen(EditScreen screen) const;

    bool IsOpen(uint16_t route, int32_t chapter, int32_t difficulty) const;
    // The chapter at the current route and difficulty.
    bool IsOpen(int32_t chapter) const { return IsOpen(route_, chapter, difficulty_); }

    int32_t selectedChapter = -1;
    std::function<void()> onChange;
    int32_t gamepadFlag = 0;

    uint16_t Route() const { return route_; }
    int32_t Difficulty() const { return difficulty_; }
    bool EasyAllowed() const { return easyAllowed_; }
    bool HardAllowed() const { return hardAllowed_; }

private:
    const StageRecord* ChapterRecord(int32_t chapter) const;
    const HeroineBest* OwnBest(int32_t chapter) const;
    bool IsCleared(uint16_t route, int32_t chapter, int32_t difficulty) const;
    bool ClearedAtAnyDifficulty(uint16_t route, int32_t chapter) const;
    void Changed() const;

    uint16_t route_ = u'F';
    int32_t difficulty_;
    bool easyAllowed_ = false;
    bool hardAllowed_ = false;
};

std::shared_ptr<StageSelectModel> MakeStageSelectModel();

}  // namespace KwM::Scenes
