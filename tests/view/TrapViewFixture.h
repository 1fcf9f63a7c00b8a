#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "model/testing/StandInKinds.h"
#include "view/Trap.h"

namespace Kw::Game::Test {

// The engine and a local game's client world, with traps added to the world by hand and their
// views added to the field as the battle adds them.
class TrapViewFixture : public ViewFixture {
protected:
    using StandInTrap = KwM::Game::Testing::StandInTrap;

    StandInTrap& AddTrap(float x = 64.0f, float y = 32.0f)
    {
        auto& trap = AddModel<StandInTrap>(x, 0.0f, y);
        trap.facingX = 1.0f;
        return trap;
    }
    template <class View, class Model>
    std::shared_ptr<View> AddView(Model& model)
    {
        auto view = std::make_shared<View>(model);
        field->AddObject(view);
        Frame();
        return view;
    }

    static eng::core::RectF Source(const eng::TextureObject2D& view) { return view.GetCoreTextureObject()->GetSrc(); }
    static eng::core::Vector2DF Center(const eng::DrawnObject2D& view)
    {
        return view.GetCoreDrawnObject()->GetCenterPosition();
    }
    // The sheet column the trap shows.
    static int32_t Column(const Trap& view) { return static_cast<int32_t>(Source(view).X / view.GetLook().cellWidth); }
    static int32_t Row(const Trap& view) { return static_cast<int32_t>(Source(view).Y / view.GetLook().cellHeight); }

    std::vector<std::u16string> EffectPaths() const
    {
        std::vector<std::u16string> paths;
        for (const auto& effect : Effects()) {
            paths.push_back(effect->GetPath());
        }
        return paths;
    }
    // The effect views of the field with the path.
    std::vector<std::shared_ptr<Effect>> EffectsOf(std::u16string_view path) const
    {
        auto effects = Effects();
        std::erase_if(effects, [&](const auto& effect) { return effect->GetPath() != path; });
        return effects;
    }
};

}  // namespace Kw::Game::Test
