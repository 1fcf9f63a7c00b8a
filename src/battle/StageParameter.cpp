/*
 * Turns a stage id into its decoration file's path, and that file's bytes into loaded pictures.
 * Load has StageDecorationFile parse everything first, then resolves each name through the path
 * function of its folder and copies the numbers over. No picture is loaded from a file that fails
 * to parse.
 */
#include "battle/StageParameter.h"

#include <cstdio>

#include "battle/StageDecorationFile.h"
#include "battle/Utf8Text.h"
#include "model/common/DataFileNames.h"

namespace Kw::Game {
namespace {

using Loader = std::shared_ptr<eng::Texture2D> (*)(const std::u16string&);


// Loads the picture of a name through its folder's path; an empty name is no picture, and a name
// that the path refuses is reported and loads nothing.
std::shared_ptr<eng::Texture2D> LoadPicture(std::u16string (*path)(const std::u16string&), const std::u16string& name,
                                            Loader load)
{
    // Tested before the path is built, because the path is empty for an empty name too and a kind
    // without a shadow would be reported as refused.
    if (name.empty()) {
        return nullptr;
    }
    const std::u16string where = path(name);
    if (where.empty()) {
        std::fprintf(stderr, "stage decorations: the picture name \"%s\" is refused\n", Utf8Text(name).c_str());
        return nullptr;
    }
    return load(where);
}

}  // namespace

std::u16string StageCodeText(int32_t stageId)
{
    return KwM::Game::Common::DataFileNames::StageKeyText(static_cast<uint32_t>(stageId));
}

std::u16string StageDecorationPath(int32_t stageId)
{
    const std::u16string code = StageCodeText(stageId);
    // Without this test an id with no code would give the path "StageAccessory/Stage.dat".
    return code.empty() ? std::u16string() : u"StageAccessory/Stage" + code + u".dat";
}

bool StageParameter::Load(const std::vector<uint8_t>& bytes)
{
    *this = {};
    StageDecorationFile file;
    // Read sets the error only on failure, so after a successful load the text stays empty from
    // the reset above.
    if (!file.Read(bytes, loadError_)) {
        return false;
    }
    for (const auto& layer : file.terrainLayers) {
        // The density picture is loaded as raw data because its values are weights, not colours.
        terrainLayers.push_back({LoadPicture(StageDecorationFile::TerrainPath, layer.terrain, eng::LoadTexture2D),
                                 LoadPicture(StageDecorationFile::DensityPath, layer.density, eng::LoadTexture2DAsRawData)});
    }
    for (const auto& kind : file.kinds) {
        // A kind is added even when its picture is missing: placements refer to kinds by index,
        // and skipping one would shift those after it.
        kinds.push_back({LoadPicture(StageDecorationFile::PicturePath, kind.name, eng::LoadTexture2D),
                         static_cast<float>(kind.anchorX), static_cast<float>(kind.anchorY), kind.sourceX, kind.sourceY,
                         kind.sourceWidth, kind.sourceHeight,
                         LoadPicture(StageDecorationFile::ShadowPath, kind.shadow, eng::LoadTexture2D), kind.IsBridge()});
    }
    for (const auto& placement : file.placements) {
        placements.push_back({placement.kind, placement.x, placement.y});
    }
    return true;
}

}  // namespace Kw::Game
