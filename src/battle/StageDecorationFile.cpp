/*
 * Converts a decoration file between its bytes and plain records. The layout is the version, then
 * the terrain layers, the kinds and the placements, each list led by its count. The version
 * decides whether a kind carries the extra fields, so Read and Write must test it alike and keep
 * the same field order. The path functions turn the stored names into picture paths through one
 * shared check.
 */
#include "battle/StageDecorationFile.h"

#include "model/common/DataFileNames.h"
#include "model/common/DataFileReader.h"

namespace Kw::Game {
namespace {

using KwM::Game::Common::DataFileReader;

// The fewest bytes each record can take: its strings empty.
constexpr size_t kTerrainLayerBytes = 4 + 4;
// A name's length and two anchors, 12 bytes; the extension adds four numbers and another length,
// 20 more.
constexpr size_t kKindBytes = 4 + 4 + 4;
constexpr size_t kKindExtensionBytes = 4 * 4 + 4;
constexpr size_t kPlacementBytes = 4 + 4 + 4;

// A picture name is one file name inside its folder, by the rule conversation names follow.
std::u16string PathIn(const char16_t* folder, const std::u16string& name)
{
    // An empty result stands for a refused name, so callers must test for it before loading.
    if (!KwM::Game::Common::DataFileNames::IsConversationName(name)) {
        return {};
    }
    return folder + name + u".png";
}

}  // namespace

bool StageDecorationFile::Kind::IsBridge() const
{
    return name == u"Bridge01" || name == u"Bridge02";
}

// Fills the record field by field and asks the reader about failure once, after the last field.
// Nothing read before that test may be relied on, which is why a failure empties the whole record
// again.
bool StageDecorationFile::Read(const std::vector<uint8_t>& bytes, std::string& error)
{
    *this = {};
    DataFileReader in(bytes);
    version = in.ReadInt32("the version");
    const bool extended = version >= kExtendedVersion;

    // The smallest record size bounds the count by the bytes left before resize allocates, so a
    // damaged count can't ask for a huge list.
    terrainLayers.resize(in.ReadCount(kTerrainLayerBytes, "terrain layers"));
    for (TerrainLayer& layer : terrainLayers) {
        layer.terrain = in.ReadString("a terrain name");
        layer.density = in.ReadString("a density name");
    }

    // An extended kind takes at least 32 bytes, so 320 bytes left allow at most 10 kinds; an older
    // one takes at least 12.
    kinds.resize(in.ReadCount(kKindBytes + (extended ? kKindExtensionBytes : 0), "decoration kinds"));
    for (Kind& kind : kinds) {
        kind.name = in.ReadString("a decoration name");
        kind.anchorX = in.ReadInt32("an anchor");
        kind.anchorY = in.ReadInt32("an anchor");
        // Older files leave the defaults in place: a source width of 0, meaning the whole picture,
        // and no shadow.
        if (extended) {
            kind.sourceX = in.ReadInt32("a source rectangle");
            kind.sourceY = in.ReadInt32("a source rectangle");
            kind.sourceWidth = in.ReadInt32("a source rectangle");
            kind.sourceHeight = in.ReadInt32("a source rectangle");
            kind.shadow = in.ReadString("a shadow name");
        }
    }

    placements.resize(in.ReadCount(kPlacementBytes, "placements"));
    for (Placement& placement : placements) {
        // The index is stored as read and not compared with the number of kinds, so whoever uses
        // it has to check the range.
        placement.kind = in.ReadInt32("a placement");
        placement.x = in.ReadFloat("a placement's x");
        placement.y = in.ReadFloat("a placement's y");
    }

    if (in.Failed()) {
        error = in.Error();
        *this = {};
        return false;
    }
    return true;
}

// Mirrors Read step by step; a field added to one needs the same place and version test in the
// other.
void StageDecorationFile::Write(RTS::BinaryWriter& out) const
{
    out.WriteInt32(version);
    out.WriteInt32(static_cast<int32_t>(terrainLayers.size()));
    for (const TerrainLayer& layer : terrainLayers) {
        out.WriteString(layer.terrain);
        out.WriteString(layer.density);
    }
    out.WriteInt32(static_cast<int32_t>(kinds.size()));
    for (const Kind& kind : kinds) {
        out.WriteString(kind.name);
        out.WriteInt32(kind.anchorX);
        out.WriteInt32(kind.anchorY);
        // With an older version the source rectangle and shadow held in memory are left out, and
        // reading the result back gives their defaults.
        if (version >= kExtendedVersion) {
            out.WriteInt32(kind.sourceX);
            out.WriteInt32(kind.sourceY);
            out.WriteInt32(kind.sourceWidth);
            out.WriteInt32(kind.sourceHeight);
            out.WriteString(kind.shadow);
        }
    }
    out.WriteInt32(static_cast<int32_t>(placements.size()));
    for (const Placement& placement : placements) {
        out.WriteInt32(placement.kind);
        out.WriteFloat(placement.x);
        out.WriteFloat(placement.y);
    }
}

std::u16string StageDecorationFile::TerrainPath(const std::u16string& name)
{
    return PathIn(u"Image/Map/", name);
}

std::u16string StageDecorationFile::DensityPath(const std::u16string& name)
{
    return PathIn(u"Stage/", name);
}

std::u16string StageDecorationFile::PicturePath(const std::u16string& name)
{
    return PathIn(u"Image/Accesary/", name);
}

std::u16string StageDecorationFile::ShadowPath(const std::u16string& name)
{
    return PathIn(u"Image/Shadow/", name);
}

}  // namespace Kw::Game
