/*
 * Turns the text of a conversation script into a ConversationScript, one command a line. Parse
 * looks the line's first field up in kKinds, creates a command of that kind and lets Fill read the
 * remaining fields into it, then checks the fields once for errors. The version decides whether
 * the stop_bgm and crossfade_bgm lines carry an extra number, so its line has to come before the
 * first command.
 */
#include "ConversationSource.h"

#include <map>

#include "SourceFields.h"

namespace DemoData {

namespace {

using namespace KwM::Game;

// Durations in the source are the script's units of three updates; the model counts updates.
constexpr int32_t kUpdatesPerUnit = 3;

// Source names to command kinds. A new name also needs a case in Fill if its command has fields,
// as the default case there reads nothing.
const std::map<std::string, int32_t> kKinds = {
    {"sync", ConversationCommand::kSync},
    {"message", ConversationCommand::kShowMessage},
    {"image", ConversationCommand::kSetImage},
    {"move", ConversationCommand::kTransitPosition},
    {"fade", ConversationCommand::kTransitLayer},
    {"moon", ConversationCommand::kSetMoon},
    {"date", ConversationCommand::kSetDate},
    {"place", ConversationCommand::kSetPlace},
    {"bgm", ConversationCommand::kPlayBGM},
    {"stop_bgm", ConversationCommand::kStopBGM},
    {"crossfade_bgm", ConversationCommand::kCrossFadeBGM},
    {"se", ConversationCommand::kPlaySE},
    {"fade_bgm", ConversationCommand::kFadeBGM},
    {"voice", ConversationCommand::kPlayVoice},
};

// The cast is unchecked: T has to be the class that belongs to the command's kind, so a case in
// Fill must name the class matching its label.
template <class T>
T& As(ConversationCommand& command)
{
    return static_cast<T&>(command);
}

// Fills the command's fields in the order the source gives them.
void Fill(ConversationCommand& command, SourceFields& f, int32_t version)
{
    // The order of the reads is the source format: swapping two statements would put values in the
    // wrong members. Bad fields are not handled here; Parse asks for them afterwards.
    switch (command.GetKind()) {
    case ConversationCommand::kShowMessage: {
        auto& c = As<ConversationCommandShowMessage>(command);
        c.speaker = f.Text();
        c.text = f.Text();
        break;
    }
    case ConversationCommand::kSetImage: {
        auto& c = As<ConversationCommandSetImage>(command);
        c.layer = f.Int();
        c.slot = static_cast<uint8_t>(f.Int());
        c.anchor = static_cast<uint8_t>(f.Int());
        c.imageName = f.Text();
        break;
    }
    case ConversationCommand::kTransitPosition: {
        auto& c = As<ConversationCommandTransitPosition>(command);
        c.layer = f.Int();
        c.targetX = f.Float();
        c.targetY = f.Float();
        // With 20 units in the source the move lasts 20 * 3 = 60 updates.
        c.duration = f.Int() * kUpdatesPerUnit;
        break;
    }
    case ConversationCommand::kTransitLayer: {
        auto& c = As<ConversationCommandTransitLayer>(command);
        c.layer = f.Int();
        c.duration = f.Int() * kUpdatesPerUnit;
        break;
    }
    case ConversationCommand::kSetMoon:
        As<ConversationCommandSetMoon>(command).moon = f.Int();
        break;
    case ConversationCommand::kSetDate: {
        auto& c = As<ConversationCommandSetDate>(command);
        c.date[0] = f.Int();
        c.date[1] = f.Int();
        break;
    }
    case ConversationCommand::kSetPlace:
        As<ConversationCommandSetPlace>(command).place = f.Text();
        break;
    case ConversationCommand::kPlayBGM: {
        auto& c = As<ConversationCommandPlayBGM>(command);
        c.musicName = f.Text();
        c.values[0] = f.Float();
        c.values[1] = f.Float();
        break;
    }
    case ConversationCommand::kStopBGM: {
        auto& c = As<ConversationCommandStopBGM>(command);
        // Sources of version 0 do not have this field: the value is 0 and the first field read is
        // already the time.
        c.value = version > 0 ? f.Int() : 0;
        c.time = f.Float();
        break;
    }
    case ConversationCommand::kCrossFadeBGM: {
        auto& c = As<ConversationCommandCrossFadeBGM>(command);
        c.value = version > 0 ? f.Int() : 0;
        c.musicName = f.Text();
        c.values[0] = f.Float();
        c.values[1] = f.Float();
        break;
    }
    case ConversationCommand::kPlaySE:
        As<ConversationCommandPlaySE>(command).soundName = f.Text();
        break;
    case ConversationCommand::kFadeBGM: {
        auto& c = As<ConversationCommandFadeBGM>(command);
        c.value = f.Int();
        c.values[0] = f.Float();
        c.values[1] = f.Float();
        break;
    }
    case ConversationCommand::kPlayVoice:
        As<ConversationCommandPlayVoice>(command).voiceName = f.Text();
        break;
    default:  // sync has no fields
        break;
    }
}

}  // namespace

bool ConversationSource::Parse(const SourceLines& source, ConversationScript& script, std::string& error)
{
    // Starts from an empty script, whatever the caller passed in. After a failure it still holds
    // the commands before the bad line, so it is complete only when true is returned.
    script = ConversationScript{};
    for (const auto& line : source.Lines()) {
        if (line.text.empty() || line.text.front() == '#') {
            continue;
        }
        const auto words = SourceLines::Words(line.text);
        // A version line is split into words, not at "|". With any other number of words it goes
        // on to the lookup below and fails there, as kKinds has no such name.
        if (words.size() == 2 && words[0] == "version") {
            SourceFields version({words[1]});
            script.version = version.Int();
            // Commands already read were filled by the earlier version's layout, so a later change
            // is refused. Several version lines before the first command are accepted, and the
            // last one counts.
            if (!version.Ok() || !script.commands.empty()) {
                error = source.Where(line, "the version is a number before the first command");
                return false;
            }
            continue;
        }
        SourceFields fields(SourceLines::Fields(line.text, '|'));
        const std::string name = fields.Word();
        const auto kind = kKinds.find(name);
        if (kind == kKinds.end()) {
            error = source.Where(line, "unknown command \"" + name + "\"");
            return false;
        }
        auto command = ConversationCommand::Create(kind->second);
        Fill(*command, fields, script.version);
        // Fill is done by now, so this one check catches a bad field anywhere in the line before
        // the command joins the script.
        if (!fields.Ok()) {
            error = source.Where(line, fields.Error());
            return false;
        }
        script.commands.push_back(std::move(command));
    }
    return true;
}

}  // namespace DemoData
