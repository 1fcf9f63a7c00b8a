/*
 * Turns the text sources of stages and conversations into the game's binary files. Both kinds take
 * the same path: the lines are read, parsed into a model object, saved into a writer in memory and
 * loaded back into a second object, and only then does the file go to disk. The first source that
 * fails ends the step, and what earlier sources wrote stays there.
 */
#include "StageDataStep.h"

#include <algorithm>
#include <cstdio>

#include "ConversationSource.h"
#include "SourceText.h"
#include "StageSource.h"
#include "model/conversation/Conversation.h"
#include "model/stage/Stage.h"

namespace DemoData {

namespace {

namespace fs = std::filesystem;

// The source files under a folder, in name order so that the output does not depend on the file
// system.
std::vector<fs::path> Sources(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool WriteStage(const Context& context, const fs::path& path)
{
    SourceLines source;
    if (!source.Read(path)) {
        return Report("cannot read " + path.string());
    }
    const auto stageHeld = KwM::MakeReference<KwM::Game::Common::Stage>();
    KwM::Game::Common::Stage& stage = *stageHeld;
    std::string fileName;
    int32_t version = 0;
    std::string error;
    if (!StageSource::Parse(source, stage, fileName, version, error)) {
        return Report(error);
    }
    RTS::BinaryWriter out;
    stage.Save(out, version);
    // The bytes go into a second, new stage, so that a value held only by the parsed one cannot
    // make the check pass.
    const auto loadedHeld = KwM::MakeReference<KwM::Game::Common::Stage>();
    KwM::Game::Common::Stage& loaded = *loadedHeld;
    if (!loaded.Load(out.Data(), RecordNamesOnly())) {
        return Report(path.string() + ": " + loaded.GetLoadError());
    }
    // The name comes from the source's own "file" line, not from the source's path, so two sources
    // with the same line would go to one output.
    return WriteDataFile(context, "Stage/" + fileName, out);
}

bool WriteConversation(const Context& context, const fs::path& folder, const fs::path& path)
{
    SourceLines source;
    if (!source.Read(path)) {
        return Report("cannot read " + path.string());
    }
    KwM::Game::ConversationScript script;
    std::string error;
    if (!ConversationSource::Parse(source, script, error)) {
        return Report(error);
    }
    RTS::BinaryWriter out;
    script.Write(out);
    KwM::Game::Conversation loaded;
    if (!loaded.LoadScript(out.Data())) {
        return Report(path.string() + ": " + loaded.GetLoadError());
    }
    // The path below the folder is kept: "conversations/ZHTW/a.txt" becomes
    // "Conversation/ZHTW/a.dat".
    const fs::path name = fs::relative(path, folder).replace_extension(".dat");
    return WriteDataFile(context, "Conversation/" + name.generic_string(), out);
}

}  // namespace

bool WriteStageData(const Context& context)
{
    for (const auto& path : Sources(context.sources / "stages")) {
        if (!WriteStage(context, path)) {
            return false;
        }
    }
    const fs::path conversations = context.sources / "conversations";
    for (const auto& path : Sources(conversations)) {
        if (!WriteConversation(context, conversations, path)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
