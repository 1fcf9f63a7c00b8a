#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KwM {

// The step of a tutorial, as its state-changed listener hears it.
using TutorialState = int32_t;

namespace Game {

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
    static constexpr int32_t kWait = 60;
    // Pending from construction so that the pending counter runs with the count from the first
    // update: step 1's own request lands in the very update the counter passes the wait.
    static constexpr int32_t kInitialPendingStep = 46;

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
    void SetNextStep(int32_t step);

    int32_t GetKind() const { return kind_; }
    // 0 while a change is pending.
    int32_t GetCurrentStep() const { return currentStep_; }
    int32_t GetPendingStep() const { return pendingStep_; }
    int32_t GetCount() const { return count_; }
    bool IsStartPermitted() const { return startPermitted_; }
    bool IsFreeInput() const { return freeInput_; }
    bool IsConditionMet() const { return conditionMet_; }
    const std::u16string& GetFullText() const { return fullText_; }
    const std::u16string& GetShownText() const { return shownText_; }

    std::function<void()> onTextChanged;
    std::function<void()> onConditionMet;
    std::function<void(TutorialState)> onStateChanged;
    // How player 0's heroine is read; absent while she is not on the field.
    HeroineReader readHeroine;

private:
    void LoadTexts();
    void RunChapter1(int32_t step);
    void RunChapter2(int32_t step);
    void RunChapter3(int32_t step);
    void Type();
    void Count();

    // The building blocks of the lessons.
    const std::u16string& TextAt(int32_t index) const;
    // The lesson text, set in the first update of the step.
    void Show(int32_t index);
    // The count has reached the waits and the step's condition is still open.
    bool At(int32_t waits) const { return !conditionMet_ && count_ >= waits * kWait; }
    void Met();
    void ListenerThen(int32_t step);
    // Once met, moves on after the waits.
    void ThenAfter(int32_t waits, int32_t step);
    // Moves on after the waits, without any condition.
    void After(int32_t waits, int32_t step);
    // After one wait the wave may start; the step is met when it has.
    void PermitWaveThenMet();
    void WhenPhase(uint8_t phase, int32_t step);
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
    int32_t currentStep_ = 1;
    int32_t pendingStep_ = kInitialPendingStep;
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

}  // namespace Game
}  // namespace KwM
