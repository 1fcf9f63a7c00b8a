#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/BinaryWriter.h"

namespace Kw::Game {

// The bytes of a stage's decoration file ("StageAccessory/Stage" + stage code + ".dat"): the
// terrain layers, the decoration kinds and where decorations stand, as names and numbers. The file
// comes from the packages, so it is read as outside input: every count is checked against the bytes
// left, and the names only become paths inside their own folders (see the path functions).
struct StageDecorationFile {
    // Files from this version on carry a source rectangle and a shadow name per kind.
    static constexpr int32_t kExtendedVersion = 1026;

    struct TerrainLayer {
        std::u16string terrain;  // "Image/Map/" + name + ".png", tiled over the field
        std::u16string density;  // "Stage/" + name + ".png", its mask stretched over the field
    };

    struct Kind {
        std::u16string name;  // "Image/Accesary/" + name + ".png"
        int32_t anchorX = 0;  // pixels from the middle of the shown part
        int32_t anchorY = 0;  // the picture's pixel row that stands on the point
        // The part of the picture shown; a width of 0 shows the whole picture.
        int32_t sourceX = 0;
        int32_t sourceY = 0;
        int32_t sourceWidth = 0;
        int32_t sourceHeight = 0;
        std::u16string shadow;  // "Image/Shadow/" + name + ".png"; empty for none

        // "Bridge01" and "Bridge02" exactly: bridges lie under everything but the ground.
        bool IsBridge() const;
    };

    struct Placement {
        int32_t kind = 0;  // index into the kinds; outside them the placement is skipped
        float x = 0.0f;    // in tiles
        float y = 0.0f;
    };

    int32_t version = kExtendedVersion;
    std::vector<TerrainLayer> terrainLayers;
    std::vector<Kind> kinds;
    std::vector<Placement> placements;

    // Reads a whole file. False, with the reason in `error` and this record emptied, when the bytes
    // end before the last field, a count is beyond the bytes left or a position is not a finite
    // number. Bytes after the last placement are ignored.
    bool Read(const std::vector<uint8_t>& bytes, std::string& error);
    // Writes the file in the layout of `version`: before kExtendedVersion without the source
    // rectangles and shadow names.
    void Write(RTS::BinaryWriter& out) const;

    // The path of a picture named by the file, or empty when the name is empty or is not one file
    // name (it holds "..", "/", "\" or NUL), so that no name reaches outside its folder.
    static std::u16string TerrainPath(const std::u16string& name);
    static std::u16string DensityPath(const std::u16string& name);
    static std::u16string PicturePath(const std::u16string& name);
    static std::u16string ShadowPath(const std::u16string& name);
};

}  // namespace Kw::Game
