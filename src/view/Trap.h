#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "view/AffecterViewMap.h"
#include "view/EffectCue.h"
#include "view/ModelView.h"
#include "view/ViewTable.h"

namespace KwM::Game {
class Trap;
}

namespace Kw::Game {

class Effect;

// How a trap's sheet row follows the model's facing.
enum class TrapRows : uint8_t {
    kFirst,     // always row 0
    kFourWay,   // one row for each of the four axis directions (FourWayRows), row 0 otherwise
    kEightWay,  // the eight facing rows of the units (FacingRow)
};

// The rows of a four-way tower for a model facing along +y, +x, -y and -x.
struct FourWayRows {
    int32_t plusY = 0;
    int32_t plusX = 0;
    int32_t minusY = 0;
    int32_t minusX = 0;
};

// Which of the model's notifications drive a trap's attack.
enum class TrapTrigger : uint8_t {
    kNone,           // a picture that never moves
    kState,          // state 3 starts the attack, state 0 resets it
    kStateAndCycle,  // as kState; also the execution starts it and the end of the cool time resets it
    kBurst,          // state 3 starts; state 0 resets and ends the running effect; state 8 and vanishing end it
};

// A long effect that a trap keeps and ends itself: placed at the model's point raised by `raise`
// and scaled evenly.
struct RunningEffect {
    std::u16string_view path{};
    float scale = 1.0f;
    float raise = 0.0f;
    bool alongFacing = false;  // turned along the trap's facing
    bool ground = false;
};

// Everything that makes a trap kind look and act like itself. Each kind's look is one of these;
// the defaults are a trap that shows nothing and never moves.
struct TrapLook {
    std::u16string_view texture{};
    // One cell of a sheet; 0 shows the whole texture.
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    eng::core::Vector2DF center{64.0f, 32.0f};
    TrapRows rows = TrapRows::kFirst;
    FourWayRows fourWay{};
    // One bit a row (bit r for row r): the rows drawn mirrored left-right, about mirroredCenter.
    uint8_t mirroredRows = 0;
    eng::core::Vector2DF mirroredCenter{};
    TrapTrigger trigger = TrapTrigger::kNone;
    // At each start of the attack: the sound, and a one-shot effect at the trap.
    EffectCue attack{};
    // At each start, in place of the running one.
    RunningEffect startEffect{};
    // Made when the view is added, and kept until it goes.
    RunningEffect placedEffect{};
    // The sheet column for the animation counter once it has stepped; null keeps column 0.
    int32_t (*cellRule)(int32_t counter) = nullptr;
    // The column is taken from the counter before its step and shown at once.
    bool cellBeforeStep = false;
};

// Shown when a trap is placed once the game is under way.
inline constexpr EffectCue kTrapCreated{u"Effect/TRAP_CREATED.efk", 3.0f, u"SoundEffect/GameBasic/Trap_Created.wav"};

// The view of a placed trap: a sprite on the ground that sorts as a flat or a standing object,
// turns red while a heroine would sell the trap, and shows the trap's status effects. The kind's
// look adds its sheet cells, facing rows and the attack: an animation started and reset by the
// model's notifications, with its sound and effects. A model that has left its world keeps the
// sprite where it was.
class Trap : public ModelView<Trap, KwM::Game::Trap> {
public:
    static constexpr int32_t kIdle = -1;

    Trap(KwM::Game::Trap& model, const TrapLook& look);
    ~Trap() override;

    const TrapLook& GetLook() const { return look_; }
    const std::u16string& GetTexturePath() const { return texturePath_; }
    int32_t GetFrameCounter() const { return frames_; }
    const AffecterViewMap::Views& GetAffecterViews() const { return affecters_.Get(); }
    int32_t GetAnimationCell() const { return cell_; }
    int32_t GetAnimationCounter() const { return counter_; }
    const std::shared_ptr<Effect>& GetRunningEffect() const { return running_; }

    // The reactions to the model's notifications.
    void AddAffecterView(uint8_t type);
    void RemoveAffecterView(uint8_t type);
    void StartAttack();
    void ResetAttack();
    void StopRunningEffect();

protected:
    // Before the view is added (the sprite's picture is loaded then).
    void SetTexturePath(std::u16string_view path) { texturePath_ = path; }

    // Added to a layer: the kind's picture, sound and placed effect, the status looks the model
    // counts and the created effect once the game is under way.
    void OnSetUp() override;
    // Ends the status looks and the running effect, which then finish and remove themselves.
    void OnTakenOff() override;
    // The attack animation, then the model's place, tint and status looks, once per frame.
    void OnUpdate() override;

private:
    static void Hear(Ears& ears, KwM::Game::Trap& model, TrapTrigger trigger);
    void OnStateChanged(uint8_t state);
    void Animate();
    void RunStartActions();
    void SyncFromModel();
    // The model's place, band, tint and status looks on the field.
    void PlaceOnField();
    // The sheet row of the model's facing, with the mirror and centre that go with it.
    int32_t TurnToFacing();
    void ShowCell(int32_t column, int32_t row);
    std::shared_ptr<Effect> PlaceRunningEffect(const RunningEffect& data) const;

    TrapLook look_;
    std::u16string texturePath_;
    int32_t frames_ = 0;
    int32_t cell_ = 0;
    int32_t counter_ = kIdle;
    std::shared_ptr<eng::SoundSource> attackSound_;
    std::shared_ptr<Effect> running_;
    AffecterViewMap affecters_;
};

// The view of one trap kind, made of its look alone.
template <const TrapLook& Look>
class TrapView : public Trap {
public:
    explicit TrapView(KwM::Game::Trap& model) : Trap(model, Look) {}

    static void AddPictures(PictureList& out)
    {
        if (!Look.texture.empty()) {
            out.push_back(Look.texture);
        }
    }
};

}  // namespace Kw::Game
