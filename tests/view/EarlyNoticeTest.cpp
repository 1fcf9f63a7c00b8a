// The battle makes an object's view when the world reports the object, in the middle of a step,
// and the engine sets the view up only at the frame's commit: whatever the model reports in
// between, and whatever it counted before the view was made, shows as if it had come after.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TrapViewFixture.h"
#include "base/TextConversion.h"
#include "model/client/ClientRenderedBullet.h"
#include "view/Bullet.h"
#include "view/Charactor.h"
#include "view/TrapKinds.h"

namespace Kw::Game::Test {
namespace {

using KwM::Game::Testing::StandInEnemy;
using KwM::Game::Testing::StandInPlayer;

constexpr CharactorData kUnit{.normal = {96.0f, 15.0f, kNumberedSheet, kShadowMiddle}};
constexpr BulletData kShot{
    .hit = {u"Effect/UNIT_CREATED.efk", 2.0f, u"SoundEffect/GameBasic/Trap_Bomb.wav"},
};
constexpr uint8_t kIce = 1;    // a status code with a look
constexpr uint8_t kStun = 11;  // another

// What a view shows: the field's effects but those stopped (their last particles fade), the sounds
// played, the status looks it holds and, for a trap, its attack counter.
struct Shown {
    std::vector<std::string> effects;
    std::vector<std::string> sounds;
    std::vector<int> looks;
    int32_t attack = Trap::kIdle;

    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    const auto list = [&out](const char* name, const auto& items) {
        out << name << ":";
        for (const auto& item : items) out << " " << item;
        out << "; ";
    };
    list("effects", shown.effects);
    list("sounds", shown.sounds);
    list("looks", shown.looks);
    return out << "attack " << shown.attack;
}

class EarlyNoticeTest : public TrapViewFixture {
protected:
    using Model = KwM::Game::Object;

    struct Row {
        const char* name;
        std::function<Model&()> model;
        std::function<std::shared_ptr<eng::Object2D>(Model&)> view;
        std::function<void(Model&)> notice;
        // Done to the model before its view is made.
        std::function<void(Model&)> before = [](Model&) {};
        // What the notices show undoes itself.
        bool undone = false;
    };

    enum class When { kNever, kBeforeSetUp, kAfterSetUp };

    // The view made, then the notice and the set-up in the order asked. The same frames pass after
    // the notice either way. Never: neither the notice nor what comes before the view.
    Shown Run(const Row& row, When when)
    {
        Model& model = row.model();
        if (when != When::kNever) row.before(model);
        const auto view = row.view(model);
        if (when == When::kBeforeSetUp) row.notice(model);
        field->AddObject(view);
        Frame();
        if (when == When::kAfterSetUp) row.notice(model);
        Frame(2);
        Shown shown = Observe(*view);
        field->RemoveObject(view);
        if (model.GetWorld() != nullptr) client.RemoveObject(&model, 0);
        for (const auto& effect : Effects()) effect->Dispose();
        Frame();
        TakeSounds();
        return shown;
    }

    Shown Observe(eng::Object2D& view)
    {
        Shown shown;
        for (const auto& effect : Effects()) {
            if (!effect->stopRequested) shown.effects.push_back(RTS::Utf16ToUtf8String(effect->GetPath()));
        }
        shown.sounds = TakeSounds();
        std::ranges::sort(shown.effects);
        std::ranges::sort(shown.sounds);
        const AffecterViewMap::Views* looks = nullptr;
        if (auto* unit = dynamic_cast<Charactor*>(&view)) looks = &unit->GetAffecterViews();
        if (auto* trap = dynamic_cast<Trap*>(&view)) {
            looks = &trap->GetAffecterViews();
            shown.attack = trap->GetAnimationCounter();
        }
        if (looks != nullptr) {
            for (const auto& [code, look] : *looks) shown.looks.push_back(code);
        }
        return shown;
    }

    static std::function<std::shared_ptr<eng::Object2D>(Model&)> UnitView()
    {
        return
            [](Model& model) { return std::make_shared<Charactor>(static_cast<KwM::Game::Charactor&>(model), kUnit); };
    }
    template <const TrapLook& Look>
    static std::function<std::shared_ptr<eng::Object2D>(Model&)> TrapViewOf()
    {
        return [](Model& model) { return std::make_shared<TrapView<Look>>(static_cast<KwM::Game::Trap&>(model)); };
    }
    static KwM::Game::HPObject& Counted(Model& model) { return static_cast<KwM::Game::HPObject&>(model); }
    // Raises the notice as its model does.
    template <class Notice, class... Args>
    static void Raise(const Notice& notice, Args&&... args)
    {
        notice(std::forward<Args>(args)...);
    }
};

// Every notice of every view. An item's model reports nothing to its view. Two notices are left
// out, as nothing tells them from no notice before set-up: a unit's change of state (it restarts a
// count that starts at set-up) and a burst tower's vanishing (it ends a burst, and none runs before
// set-up). Each notice is seen to show something after set-up, so that one lost before it cannot
// pass for one that shows nothing.
TEST_F(EarlyNoticeTest, EveryNoticeBeforeSetUpShowsAsOneAfterIt)
{
    const auto enemy = [this]() -> Model& { return AddModel<StandInEnemy>(64.0f, 0.0f, 32.0f); };
    const auto heroine = [this]() -> Model& { return AddModel<StandInPlayer>(64.0f, 0.0f, 32.0f); };
    const auto trap = [this]() -> Model& { return AddTrap(); };
    const auto shot = [this]() -> Model& {
        return AddModel<KwM::Game::ClientRenderedBullet>(64.0f, 10.0f, 32.0f, uint8_t{1});
    };
    const auto nothing = [](Model&) {};
    const auto ice = [](Model& model) { Counted(model).IncVisualAffecter(kIce); };
    const auto stun = [](Model& model) { Counted(model).IncVisualAffecter(kStun); };
    const auto state = [](uint8_t code) { return [code](Model& model) { Counted(model).SetStateCode(code); }; };
    const Row rows[] = {
        {"a unit's status", enemy, UnitView(), ice},
        {"a unit's status counted before its view was made", enemy, UnitView(), nothing, ice},
        {"a unit's status gone again", enemy, UnitView(),
         [](Model& model) {
             Counted(model).IncVisualAffecter(kIce);
             Counted(model).DecVisualAffecter(kIce);
         },
         nothing, true},
        {"a unit's status ended that was counted before", enemy, UnitView(),
         [](Model& model) { Counted(model).DecVisualAffecter(kIce); }, ice, true},
        {"a unit's death", enemy, UnitView(), [](Model& model) { Counted(model).SetHP(0.0f); }},
        {"a heroine's power-up", heroine, UnitView(),
         [](Model& model) { Raise(static_cast<StandInPlayer&>(model).onItem, uint8_t{0}, 2); }},
        {"a heroine's slot change", heroine, UnitView(),
         [](Model& model) { Raise(static_cast<StandInPlayer&>(model).onMenuSlot, 2); }},
        {"a shot's hit", shot,
         [](Model& model) { return std::make_shared<Bullet>(static_cast<KwM::Game::ClientBaseBullet&>(model), kShot); },
         [](Model& model) {
             auto& bullet = static_cast<KwM::Game::ClientBaseBullet&>(model);
             Raise(bullet.onHit, bullet);
         }},
        {"a trap's status", trap, TrapViewOf<TrapLooks::kSlowingFloor>(), stun},
        {"a trap's status counted before its view was made", trap, TrapViewOf<TrapLooks::kSlowingFloor>(), nothing,
         stun},
        {"a trap's attack by its state", trap, TrapViewOf<TrapLooks::kAttackingFloor>(), state(3)},
        {"a trap's attack and its end by state", trap, TrapViewOf<TrapLooks::kDoTTower>(),
         [](Model& model) {
             Counted(model).SetStateCode(3);
             Counted(model).SetStateCode(8);
         }},
        {"a trap's execution", trap, TrapViewOf<TrapLooks::kBlowOffFloor>(),
         [](Model& model) { static_cast<KwM::Game::Trap&>(model).OnExecute(); }},
        {"a trap's cool time ended after its attack", trap, TrapViewOf<TrapLooks::kBlowOffFloor>(),
         [](Model& model) {
             auto& blowOff = static_cast<KwM::Game::Trap&>(model);
             blowOff.SetStateCode(3);
             Raise(blowOff.onCycleEnded);
         },
         nothing, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Shown without = Run(row, When::kNever);
        const Shown after = Run(row, When::kAfterSetUp);
        EXPECT_EQ(after == without, row.undone) << after;
        EXPECT_EQ(Run(row, When::kBeforeSetUp), after);
    }
}

}  // namespace
}  // namespace Kw::Game::Test
