/*
 * Makes the decoration file for the stage sources. WriteStageDecorations draws the field's
 * pictures, then takes each source's code from its file line; WriteDecorations turns the text for
 * that code into bytes, reads them back and checks the named pictures before it writes. The
 * pictures have to come first because the check looks for them on disk. The first failure ends the
 * step and leaves the files written so far.
 */
#include "DecorationStep.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DecorationSource.h"
#include "FieldPictures.h"
#include "SourceText.h"

namespace DemoData {

namespace {

namespace fs = std::filesystem;
using Kw::Game::StageDecorationFile;

// The stage code of a stage source, from its "file Stage<code>.dat" (or "_Prop.dat") line; empty
// when it has none.
std::string StageCode(const fs::path& stageSource)
{
    const auto source = SourceFile::Open(stageSource);
    if (!source) {
        return {};
    }
    for (const SourceLine& line : source->Lines()) {
        const auto words = SplitWords(line.text);
        if (words.size() == 2 && words[0] == "file") {
            std::string name(words[1]);
            // The longer suffix is tried first, as it ends in ".dat" too: "Stage03_Prop.dat" gives
            // "03", where the other order would give "03_Prop".
            for (const char* suffix : {"_Prop.dat", ".dat"}) {
                if (name.ends_with(suffix)) {
                    name.resize(name.size() - std::string(suffix).size());
                    break;
                }
            }
            return name.starts_with("Stage") ? name.substr(5) : std::string();
        }
    }
    return {};
}

std::vector<fs::path> StageSources(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // The directory iterator promises no order; sorting makes the stages run, and the first error
    // turn up, in the same order each time.
    std::sort(files.begin(), files.end());
    return files;
}

// Every picture the file names lies in the output tree; a missing one would leave the field bare.
bool PicturesExist(const Context& context, const StageDecorationFile& file, const std::string& code)
{
    std::vector<std::u16string> paths;
    for (const auto& layer : file.terrainLayers) {
        paths.push_back(StageDecorationFile::TerrainPath(layer.terrain));
        paths.push_back(StageDecorationFile::DensityPath(layer.density));
    }
    for (const auto& kind : file.kinds) {
        paths.push_back(StageDecorationFile::PicturePath(kind.name));
        // A kind may go without a shadow, so an empty shadow name must not reach the check below.
        if (!kind.shadow.empty()) {
            paths.push_back(StageDecorationFile::ShadowPath(kind.shadow));
        }
    }
    for (const std::u16string& path : paths) {
        const std::string narrow(path.begin(), path.end());
        // An empty path needs its own test: joined to the output folder it names the folder
        // itself, which exists.
        if (path.empty() || !fs::exists(context.output / narrow)) {
            return Report("the decorations of " + code + " name a picture that is not drawn: " + narrow);
        }
    }
    return true;
}

bool WriteDecorations(const Context& context, const std::string& code)
{
    const fs::path folder = context.sources / "decorations";
    const fs::path own = folder / (code + ".txt");
    StageDecorationFile file;
    if (!DecorationSource::Read(fs::exists(own) ? own : folder / "Default.txt", file)) {
        return false;
    }
    RTS::BinaryWriter out;
    file.Write(out);
    // A fresh object, so that a value the reader misses is not hidden by the one already in file.
    // The picture check uses it too and so sees what was read back from the bytes.
    StageDecorationFile loaded;
    std::string error;
    if (!loaded.Read(out.Data(), error)) {
        return Report("the decorations of " + code + " do not read back: " + error);
    }
    return PicturesExist(context, loaded, code) && WriteDataFile(context, "StageAccessory/Stage" + code + ".dat", out);
}

}  // namespace

bool WriteStageDecorations(const Context& context)
{
    if (!WriteFieldPictures(context)) {
        return false;
    }
    // "Stage03.dat" and "Stage03_Prop.dat" share the code "03", so when sources for both exist the
    // same decorations are written twice.
    for (const fs::path& stage : StageSources(context.sources / "stages")) {
        const std::string code = StageCode(stage);
        if (code.empty()) {
            return Report(stage.string() + " has no stage file name");
        }
        if (!WriteDecorations(context, code)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
