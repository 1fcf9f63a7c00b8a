#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Resources.h"
#include "model/common/ObjectType.h"

namespace KwM::Game {
class World;
}

namespace Kw::Game {

// The pictures of every look a battle can show, loaded while the battle is set up so that the
// frame in which a kind first appears finds them decoded and, when too large for the renderer's
// atlas, already uploaded, not only the first of its kind. They are held as long as the battle
// lives, so that the engine's release of unused resources between scenes keeps them.
class BattlePreload {
public:
    struct ShownKind {
        KwM::Game::ObjectType type;
        uint8_t kind;
    };

    BattlePreload() = default;
    explicit BattlePreload(const std::vector<ShownKind>& kinds);

    // The enemies the waves of the stage's difficulty send, the traps placed on the stage, and
    // the heroines and traps of the players' setups.
    static std::vector<ShownKind> KindsOf(KwM::Game::World& world);

    size_t GetPictureCount() const { return pictures_.size(); }

private:
    std::vector<std::shared_ptr<eng::Texture2D>> pictures_;
};

}  // namespace Kw::Game
