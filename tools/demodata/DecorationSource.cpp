/*
 * Reads a stage's decoration text into a StageDecorationFile. Read splits each line into words and
 * picks by the first word the function for that record, which appends to the file or returns
 * false; the first refused line ends the reading with a message. Kinds have to stand before the
 * placements that name them, since a placement is resolved against the kinds read so far.
 */
#include "DecorationSource.h"

#include <algorithm>

#include "SourceText.h"

namespace DemoData {

namespace {

using Kw::Game::StageDecorationFile;
using Words = std::vector<std::string_view>;

// Widens byte by byte without decoding, so a name has to be plain ASCII to come out unchanged.
std::u16string Name(std::string_view word)
{
    return {word.begin(), word.end()};
}

// "terrain <picture> <mask>"
bool ReadTerrain(const Words& words, StageDecorationFile& file)
{
    if (words.size() != 3) {
        return false;
    }
    file.terrainLayers.push_back({Name(words[1]), Name(words[2])});
    return true;
}

// "kind <name> anchor <x> <y> [source <x> <y> <width> <height>] [shadow <name>]"
bool ReadKind(const Words& words, StageDecorationFile& file)
{
    if (words.size() < 5 || words[2] != "anchor") {
        return false;
    }
    StageDecorationFile::Kind kind;
    kind.name = Name(words[1]);
    const auto anchorX = ToInt(words[3]), anchorY = ToInt(words[4]);
    if (!anchorX || !anchorY) {
        return false;
    }
    kind.anchorX = *anchorX;
    kind.anchorY = *anchorY;
    // The options may come in either order, and a repeated one overwrites the earlier. An unknown
    // word, or an option short of values, refuses the record.
    for (size_t i = 5; i < words.size();) {
        // The last value is at i + 4: with i at 5 the record needs at least ten words.
        if (words[i] == "source" && i + 4 < words.size()) {
            int32_t* fields[4] = {&kind.sourceX, &kind.sourceY, &kind.sourceWidth, &kind.sourceHeight};
            for (int f = 0; f < 4; ++f) {
                const auto value = ToInt(words[i + 1 + f]);
                if (!value) {
                    return false;
                }
                *fields[f] = *value;
            }
            i += 5;
        } else if (words[i] == "shadow" && i + 1 < words.size()) {
            kind.shadow = Name(words[i + 1]);
            i += 2;
        } else {
            return false;
        }
    }
    file.kinds.push_back(kind);
    return true;
}

// "place <kind name or raw index> <x> <y>": a raw index is written as it is, even outside the kinds.
bool ReadPlacement(const Words& words, StageDecorationFile& file)
{
    if (words.size() != 4) {
        return false;
    }
    const auto x = ToFloat(words[2]), y = ToFloat(words[3]);
    // A number is taken as the index before names are looked up, so a kind named "7" could not be
    // placed by its name.
    auto kind = ToInt(words[1]);
    if (!kind) {
        const auto found = std::find_if(file.kinds.begin(), file.kinds.end(),
                                        [&](const StageDecorationFile::Kind& k) { return k.name == Name(words[1]); });
        if (found != file.kinds.end()) {
            // The position among the kinds is the index: the third kind gives 2. Of kinds with the
            // same name the first is found.
            kind = static_cast<int32_t>(found - file.kinds.begin());
        }
    }
    if (!kind || !x || !y) {
        return false;
    }
    file.placements.push_back({*kind, *x, *y});
    return true;
}

}  // namespace

bool DecorationSource::Read(const std::filesystem::path& path, StageDecorationFile& file)
{
    const auto source = SourceFile::Open(path);
    if (!source) {
        return false;
    }
    // Cleared only once the source is open: a failure to open leaves the caller's file as it was,
    // while a refused line leaves the records before it.
    file = {};
    for (const SourceLine& line : source->Lines()) {
        const Words words = SplitWords(line.text);
        bool ok = false;
        if (words[0] == "version" && words.size() == 2) {
            const auto version = ToInt(words[1]);
            ok = version.has_value();
            file.version = version.value_or(0);
        } else if (words[0] == "terrain") {
            ok = ReadTerrain(words, file);
        } else if (words[0] == "kind") {
            ok = ReadKind(words, file);
        } else if (words[0] == "place") {
            ok = ReadPlacement(words, file);
        }
        if (!ok) {
            return source->Fail(line, "not a decoration record (or a placement of an unknown kind)");
        }
    }
    return true;
}

}  // namespace DemoData
