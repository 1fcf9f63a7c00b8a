// Reads any bytes as a stage decoration file. A file that reads holds no more records than its
// bytes could, every picture path it leads to stays inside its folder, it writes and reads back to
// the same records, and its written form cut by one byte no longer reads.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "battle/StageDecorationFile.h"

using Kw::Game::StageDecorationFile;

namespace {

// The path of a name is empty, or the folder, the name (one file name) and ".png".
void CheckPath(std::u16string (*path)(const std::u16string&), const std::u16string& folder, const std::u16string& name)
{
    const std::u16string made = path(name);
    if (made.empty()) {
        return;
    }
    Check(made == folder + name + u".png");
    Check(name.find(u"..") == std::u16string::npos);
    for (const char16_t unit : name) {
        Check(unit != u'/' && unit != u'\\' && unit != 0);
    }
}

bool SameRecords(const StageDecorationFile& a, const StageDecorationFile& b)
{
    if (a.version != b.version || a.terrainLayers.size() != b.terrainLayers.size() || a.kinds.size() != b.kinds.size() ||
        a.placements.size() != b.placements.size()) {
        return false;
    }
    for (size_t i = 0; i < a.terrainLayers.size(); ++i) {
        if (a.terrainLayers[i].terrain != b.terrainLayers[i].terrain || a.terrainLayers[i].density != b.terrainLayers[i].density) {
            return false;
        }
    }
    for (size_t i = 0; i < a.kinds.size(); ++i) {
        const auto& x = a.kinds[i];
        const auto& y = b.kinds[i];
        if (x.name != y.name || x.anchorX != y.anchorX || x.anchorY != y.anchorY || x.sourceX != y.sourceX ||
            x.sourceY != y.sourceY || x.sourceWidth != y.sourceWidth || x.sourceHeight != y.sourceHeight || x.shadow != y.shadow) {
            return false;
        }
    }
    for (size_t i = 0; i < a.placements.size(); ++i) {
        const auto& x = a.placements[i];
        const auto& y = b.placements[i];
        if (x.kind != y.kind || x.x != y.x || x.y != y.y) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    StageDecorationFile file;
    std::string error;
    if (!file.Read(bytes, error)) {
        Check(!error.empty() && file.terrainLayers.empty() && file.kinds.empty() && file.placements.empty());
        return 0;
    }
    Check(4 + 4 + file.terrainLayers.size() * 8 + 4 + file.kinds.size() * 12 + 4 + file.placements.size() * 12 <= size);
    for (const auto& layer : file.terrainLayers) {
        CheckPath(StageDecorationFile::TerrainPath, u"Image/Map/", layer.terrain);
        CheckPath(StageDecorationFile::DensityPath, u"Stage/", layer.density);
    }
    for (const auto& kind : file.kinds) {
        CheckPath(StageDecorationFile::PicturePath, u"Image/Accesary/", kind.name);
        CheckPath(StageDecorationFile::ShadowPath, u"Image/Shadow/", kind.shadow);
    }
    for (const auto& placement : file.placements) {
        Check(std::isfinite(placement.x) && std::isfinite(placement.y));
    }

    RTS::BinaryWriter written;
    file.Write(written);
    StageDecorationFile again;
    Check(again.Read(written.Data(), error) && SameRecords(file, again));
    std::vector<uint8_t> cut = written.Data();
    cut.pop_back();
    Check(!again.Read(cut, error));
    return 0;
}
