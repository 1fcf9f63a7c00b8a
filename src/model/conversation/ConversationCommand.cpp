/*
 * Turns the stored form of conversation commands into objects and back. ConversationScript reads a
 * kind, has Create make the matching object, and then calls its ReadFields; writing goes through
 * WriteFields in the same field order. Bad values are reported through the reader's Fail, and the
 * script reader then discards the whole script, so a rejected value that is still returned here is
 * never played. The helpers check the values that later serve as indices, durations or paths.
 */
#include "model/conversation/ConversationCommand.h"

#include <limits>

#include "model/common/DataFileNames.h"
#include "model/common/DataFileReader.h"

namespace KwM::Game {

using Common::DataFileNames;
using Common::DataFileReader;

namespace {

// Scripts give durations in units of three updates.
constexpr int32_t kUpdatesPerDurationUnit = 3;

// Gives the creators of the different command classes one common signature, so that they fit in a
// single table.
template <class T>
std::shared_ptr<ConversationCommand> Make()
{
    return std::make_shared<T>();
}

using Creator = std::shared_ptr<ConversationCommand> (*)();

// Indexed by kind.
const Creator kCreators[ConversationCommand::kKindCount] = {
    Make<ConversationCommandSync>,          Make<ConversationCommandShowMessage>,
    Make<ConversationCommandSetImage>,      Make<ConversationCommandTransitPosition>,
    Make<ConversationCommandTransitLayer>,  Make<ConversationCommandSetMoon>,
    Make<ConversationCommandSetDate>,       Make<ConversationCommandSetPlace>,
    Make<ConversationCommandPlayBGM>,       Make<ConversationCommandStopBGM>,
    Make<ConversationCommandCrossFadeBGM>,  Make<ConversationCommandPlaySE>,
    Make<ConversationCommandFadeBGM>,       Make<ConversationCommandPlayVoice>,
};

int32_t ReadLayer(DataFileReader& in)
{
    const int32_t layer = in.ReadInt32("a layer index");
    // The upper limit bounds how far Conversation::GetLayer can grow its list. Negative indices
    // pass, because GetLayer counts them as 0.
    if (layer > kMaxConversationLayer) {
        in.Fail("layer index " + std::to_string(layer) + " is above " + std::to_string(kMaxConversationLayer));
    }
    return layer;
}

int32_t ReadDuration(DataFileReader& in)
{
    const int32_t units = in.ReadInt32("a duration");
    // Tested before multiplying, since signed overflow is undefined: 715827882 units give
    // 2147483646 updates and still fit, one more unit would not. Negative durations pass; the
    // transitions treat them as having no length to divide by.
    if (units > std::numeric_limits<int32_t>::max() / kUpdatesPerDurationUnit ||
        units < std::numeric_limits<int32_t>::min() / kUpdatesPerDurationUnit) {
        in.Fail("duration " + std::to_string(units) + " is out of range");
        return 0;
    }
    return units * kUpdatesPerDurationUnit;
}

// Undoes ReadDuration exactly for multiples of three. Other values lose the remainder: 7 updates
// are written as 2 units and read back as 6.
void WriteDuration(RTS::BinaryWriter& out, int32_t updates)
{
    out.WriteInt32(updates / kUpdatesPerDurationUnit);
}

// An image, music, sound or voice name, which the presentation turns into a path in the packages.
std::u16string ReadAssetName(DataFileReader& in, const char* what)
{
    std::u16string name = in.ReadString(what);
    // Texts, speakers and places do not go through this check, because they are not asset names.
    if (!DataFileNames::IsPackageRelative(name)) {
        in.Fail(std::string(what) + " leaves the packages' folders");
    }
    return name;
}

// Stored as int32 in the script, kept as a byte.
uint8_t ReadByteInRange(DataFileReader& in, const char* what, int32_t highest)
{
    const int32_t value = in.ReadInt32(what);
    const uint8_t kept = static_cast<uint8_t>(value);
    // The check is made on the kept byte, so -1 turns into 255 and fails without a separate test
    // for negatives.
    if (kept > highest) {
        in.Fail(std::string(what) + " " + std::to_string(kept) + " is above " + std::to_string(highest));
    }
    return kept;
}

}  // namespace

// Returns null for an unknown kind, which ConversationScript::Read skips. The table is indexed
// directly, so a new kind needs its creator at the position of its number; a missing last entry
// would be a null function pointer.
std::shared_ptr<ConversationCommand> ConversationCommand::Create(int32_t kind)
{
    if (kind < 0 || kind >= kKindCount) {
        return nullptr;
    }
    return kCreators[kind]();
}

void ConversationCommandShowMessage::ReadFields(DataFileReader& in, int32_t)
{
    speaker = in.ReadString("a speaker");
    text = in.ReadString("a message");
}

void ConversationCommandShowMessage::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteString(speaker);
    out.WriteString(text);
}

void ConversationCommandSetImage::ReadFields(DataFileReader& in, int32_t)
{
    layer = ReadLayer(in);
    // Conversation indexes a layer's image names and anchors with this slot, so a value above 1
    // must not get through.
    slot = ReadByteInRange(in, "an image slot", 1);
    anchor = ReadByteInRange(in, "an anchor", 8);
    imageName = ReadAssetName(in, "an image name");
}

void ConversationCommandSetImage::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteInt32(layer);
    // Slot and anchor are bytes in memory but take a full int32 each in the script, as
    // ReadByteInRange expects.
    out.WriteInt32(slot);
    out.WriteInt32(anchor);
    out.WriteString(imageName);
}

void ConversationCommandTransitPosition::ReadFields(DataFileReader& in, int32_t)
{
    layer = ReadLayer(in);
    targetX = in.ReadFloat("a target position");
    targetY = in.ReadFloat("a target position");
    // Kept in updates from here on: 2 units in the script become a slide of 6 updates.
    duration = ReadDuration(in);
}

void ConversationCommandTransitPosition::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteInt32(layer);
    out.WriteFloat(targetX);
    out.WriteFloat(targetY);
    WriteDuration(out, duration);
}

void ConversationCommandTransitLayer::ReadFields(DataFileReader& in, int32_t)
{
    layer = ReadLayer(in);
    // Conversation swaps the layer's two images when elapsed equals this number of updates.
    duration = ReadDuration(in);
}

void ConversationCommandTransitLayer::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteInt32(layer);
    WriteDuration(out, duration);
}

void ConversationCommandSetMoon::ReadFields(DataFileReader& in, int32_t)
{
    moon = in.ReadInt32("a moon value");
}

void ConversationCommandSetMoon::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteInt32(moon);
}

void ConversationCommandSetDate::ReadFields(DataFileReader& in, int32_t)
{
    // Both numbers are taken as they come, without a range check.
    date[0] = in.ReadInt32("a date");
    date[1] = in.ReadInt32("a date");
}

void ConversationCommandSetDate::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteInt32(date[0]);
    out.WriteInt32(date[1]);
}

void ConversationCommandSetPlace::ReadFields(DataFileReader& in, int32_t)
{
    place = in.ReadString("a place name");
}

void ConversationCommandSetPlace::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteString(place);
}

void ConversationCommandPlayBGM::ReadFields(DataFileReader& in, int32_t)
{
    musicName = ReadAssetName(in, "a music name");
    // Passed on unchanged with the name in the music request; the conversation itself does not
    // interpret them.
    values[0] = in.ReadFloat("a music value");
    values[1] = in.ReadFloat("a music value");
}

void ConversationCommandPlayBGM::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteString(musicName);
    out.WriteFloat(values[0]);
    out.WriteFloat(values[1]);
}

void ConversationCommandStopBGM::ReadFields(DataFileReader& in, int32_t version)
{
    // Version 0 scripts do not hold this number, so value keeps its initial content. Reading it
    // anyway would take the bytes of time and shift everything that follows.
    if (version > 0) {
        value = in.ReadInt32("a music value");
    }
    time = in.ReadFloat("a music value");
}

void ConversationCommandStopBGM::WriteFields(RTS::BinaryWriter& out, int32_t version) const
{
    // Must follow the same condition as ReadFields, with the version that the script header was
    // written with.
    if (version > 0) {
        out.WriteInt32(value);
    }
    out.WriteFloat(time);
}

void ConversationCommandCrossFadeBGM::ReadFields(DataFileReader& in, int32_t version)
{
    // As for StopBGM, the extra number exists only from version 1 on, and here it stands before
    // the name.
    if (version > 0) {
        value = in.ReadInt32("a music value");
    }
    musicName = ReadAssetName(in, "a music name");
    values[0] = in.ReadFloat("a music value");
    values[1] = in.ReadFloat("a music value");
}

void ConversationCommandCrossFadeBGM::WriteFields(RTS::BinaryWriter& out, int32_t version) const
{
    // A version 0 script drops value on writing, so it does not survive a round trip there.
    if (version > 0) {
        out.WriteInt32(value);
    }
    out.WriteString(musicName);
    out.WriteFloat(values[0]);
    out.WriteFloat(values[1]);
}

void ConversationCommandPlaySE::ReadFields(DataFileReader& in, int32_t)
{
    soundName = ReadAssetName(in, "a sound effect name");
}

void ConversationCommandPlaySE::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteString(soundName);
}

void ConversationCommandFadeBGM::ReadFields(DataFileReader& in, int32_t)
{
    // Present in version 0 as well, unlike the leading number of StopBGM and CrossFadeBGM, so the
    // version is not consulted.
    value = in.ReadInt32("a music value");
    values[0] = in.ReadFloat("a music value");
    values[1] = in.ReadFloat("a music value");
}

void ConversationCommandFadeBGM::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteInt32(value);
    out.WriteFloat(values[0]);
    out.WriteFloat(values[1]);
}

void ConversationCommandPlayVoice::ReadFields(DataFileReader& in, int32_t)
{
    // Checked like the other asset names, so one bad voice name makes the whole script invalid.
    voiceName = ReadAssetName(in, "a voice name");
}

void ConversationCommandPlayVoice::WriteFields(RTS::BinaryWriter& out, int32_t) const
{
    out.WriteString(voiceName);
}

}  // namespace KwM::Game
