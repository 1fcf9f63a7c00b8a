#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace Kw::Game {

// The route letter and the chapter in two digits ("F03"); the difficulty is not part of it, so
// every difficulty of a stage shares one decoration file. Empty for an id without a route letter.
std::u16string StageCodeText(int32_t stageId);
// "StageAccessory/Stage" + StageCodeText(stageId) + ".dat"; empty when the code text is.
std::u16string StageDecorationPath(int32_t stageId);

// What a stage's ground looks like, loaded from its decoration file with the pictures it names.
class StageParameter {
public:
    struct TerrainLayer {
        std::shared_ptr<eng::Texture2D> terrain;
        std::shared_ptr<eng::Texture2D> density;  // its red channel weighs the terrain
    };

    struct Kind {
        std::shared_ptr<eng::Texture2D> texture;  // empty when the picture is missing
        float anchorX = 0.0f;
        float anchorY = 0.0f;
        int32_t sourceX = 0;
        int32_t sourceY = 0;
        int32_t sourceWidth = 0;  // 0: the whole picture
        int32_t sourceHeight = 0;
        std::shared_ptr<eng::Texture2D> shadow;  // empty for none
        bool bridge = false;
    };

    struct Placement {
        int32_t kind = 0;
        float x = 0.0f;  // in tiles
        float y = 0.0f;
    };

    virtual ~StageParameter() = default;

    // Reads the file's bytes and loads its pictures (a missing picture leaves its texture empty; a
    // name that would leave its folder is refused and reported). False, with everything left empty
    // and the reason in GetLoadError, when the file is damaged.
    bool Load(const std::vector<uint8_t>& bytes);
    const std::string& GetLoadError() const { return loadError_; }

    std::vector<TerrainLayer> terrainLayers;
    std::vector<Kind> kinds;
    std::vector<Placement> placements;

private:
    std::string loadError_;
};

}  // namespace Kw::Game
