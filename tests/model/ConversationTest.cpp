/*
 * Checks the binary format of conversation scripts and the way a Conversation plays them. Scripts
 * are either assembled in ScriptBuilder and serialized, or written word by word where the exact
 * layout or a malformed value matters. The playing tests hand the bytes to LoadScript, call Update
 * once per step, and then look at a ConversationView filled by Draw or at the layer state.
 * Commands start in groups that end at a message, a sync or the end of the script, so many
 * expectations depend on which update starts a group. A step's sounds and music must be read
 * before the next Update or FastForward, which replaces them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "model/conversation/Conversation.h"

namespace KwM::Game {
namespace {

// Builds scripts through the writer, so that the reader is tested against the same layout.
class ScriptBuilder {
public:
    explicit ScriptBuilder(int32_t version = 1) { script_.version = version; }

    // Appends a default command of type T and returns it for the caller to fill in. The reference
    // is to the command itself, which the script's shared pointer owns, so it stays valid while
    // later commands make the vector grow, but not after the builder is gone.
    template <class T>
    T& Add()
    {
        auto command = std::make_shared<T>();
        T& result = *command;
        script_.commands.push_back(command);
        return result;
    }
    ScriptBuilder& Message(std::u16string speaker, std::u16string text)
    {
        auto& message = Add<ConversationCommandShowMessage>();
        message.speaker = std::move(speaker);
        message.text = std::move(text);
        return *this;
    }
    // The slot picks one of a layer's two images: 0 is the one on show, 1 the one a layer
    // transition fades in. Setting slot 1 alone therefore changes the layer's state without
    // replacing the shown image.
    ScriptBuilder& Image(int32_t layer, uint8_t slot, std::u16string name, uint8_t anchor = 4)
    {
        auto& image = Add<ConversationCommandSetImage>();
        image.layer = layer;
        image.slot = slot;
        image.imageName = std::move(name);
        image.anchor = anchor;
        return *this;
    }
    ScriptBuilder& Music(std::u16string name)
    {
        Add<ConversationCommandPlayBGM>().musicName = std::move(name);
        return *this;
    }
    // Serializes the script under the version given to the constructor. The bytes are returned by
    // value, so they outlive a temporary builder, as in ScriptBuilder().Message(...).Bytes().
    std::vector<uint8_t> Bytes() const
    {
        RTS::BinaryWriter out;
        script_.Write(out);
        return out.Data();
    }

private:
    ConversationScript script_;
};

// Draws into a fresh view, so nothing left from an earlier step can satisfy an expectation. Draw
// leaves the conversation as it is, which lets a test call this several times between two updates.
ConversationView Shown(const Conversation& conversation)
{
    ConversationView view;
    conversation.Draw(view);
    return view;
}

TEST(ConversationScriptTest, HeaderGivesVersionAndCount)
{
    // 1024 + 1, then 2 commands: version 1, where StopBGM carries its int32 first.
    RTS::BinaryWriter v1;
    v1.WriteInt32(1025);
    v1.WriteInt32(2);
    v1.WriteInt32(ConversationCommand::kStopBGM);
    v1.WriteInt32(7);
    v1.WriteFloat(0.5f);
    v1.WriteInt32(ConversationCommand::kSync);
    ConversationScript script;
    std::string error;
    ASSERT_TRUE(script.Read(v1.Data(), error)) << error;
    EXPECT_EQ(script.version, 1);
    ASSERT_EQ(script.commands.size(), 2u);
    // The cast is unchecked: it relies on the first kind written above being kStopBGM, and the
    // index on the size assertion before it.
    const auto& stop = static_cast<const ConversationCommandStopBGM&>(*script.commands[0]);
    EXPECT_EQ(stop.value, 7);
    EXPECT_EQ(stop.time, 0.5f);

    // A bare 2: version 0, and StopBGM has no leading int32.
    RTS::BinaryWriter v0;
    v0.WriteInt32(2);
    v0.WriteInt32(ConversationCommand::kStopBGM);
    v0.WriteFloat(0.25f);
    v0.WriteInt32(ConversationCommand::kSync);
    // The same script object is read a second time. Its size must be 2 again and not 4, so Read
    // has to replace the commands of the earlier call.
    ASSERT_TRUE(script.Read(v0.Data(), error)) << error;
    EXPECT_EQ(script.version, 0);
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(static_cast<const ConversationCommandStopBGM&>(*script.commands[0]).time, 0.25f);
    EXPECT_EQ(script.commands[1]->GetKind(), ConversationCommand::kSync);
}

TEST(ConversationScriptTest, UnknownKindCountsButReadsNothing)
{
    // The header promises three commands, but kind 99 has no class. It uses up one of the three
    // and no further word, so the next word, kSetMoon, is read as a kind again and two commands
    // remain. Taking any field for the unknown kind would shift everything after it.
    RTS::BinaryWriter out;
    out.WriteInt32(3);
    out.WriteInt32(99);
    out.WriteInt32(ConversationCommand::kSetMoon);
    out.WriteInt32(4);
    out.WriteInt32(ConversationCommand::kSync);
    ConversationScript script;
    std::string error;
    ASSERT_TRUE(script.Read(out.Data(), error)) << error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(static_cast<const ConversationCommandSetMoon&>(*script.commands[0]).moon, 4);
}

TEST(ConversationScriptTest, EveryKindRoundTripsInBothVersions)
{
    // One command of each kind is added in ascending order of kind, so that the index in the list
    // equals the kind, which the loop below relies on. A new kind has to be added at its place
    // here and to both counts of 14.
    for (int32_t version : {0, 1}) {
        ScriptBuilder builder(version);
        builder.Add<ConversationCommandSync>();
        builder.Message(u"Tavel", u"Hello");
        builder.Image(1, 1, u"Face/Tavel", 8);
        auto& position = builder.Add<ConversationCommandTransitPosition>();
        position.layer = 1;
        position.targetX = 120.0f;
        position.targetY = -4.5f;
        // Durations are held in updates, three for each unit in the file. The values here are
        // multiples of three, 30 and 9, so they come back unchanged from 10 and 3 in the file.
        position.duration = 30;
        auto& fade = builder.Add<ConversationCommandTransitLayer>();
        fade.layer = 1;
        fade.duration = 9;
        builder.Add<ConversationCommandSetMoon>().moon = 3;
        auto& date = builder.Add<ConversationCommandSetDate>();
        date.date[0] = 4;
        date.date[1] = 17;
        builder.Add<ConversationCommandSetPlace>().place = u"Brackenby";
        builder.Music(u"BGM/Battle01");
        auto& stop = builder.Add<ConversationCommandStopBGM>();
        // Zero in version 0, whose StopBGM layout has no room for this value, and 1 in version 1.
        stop.value = version;
        stop.time = 2.0f;
        auto& cross = builder.Add<ConversationCommandCrossFadeBGM>();
        cross.value = version * 5;
        cross.musicName = u"BGM/Calm";
        cross.values[1] = 0.5f;
        builder.Add<ConversationCommandPlaySE>().soundName = u"Door";
        auto& fadeMusic = builder.Add<ConversationCommandFadeBGM>();
        fadeMusic.value = 2;
        fadeMusic.values[0] = 0.25f;
        builder.Add<ConversationCommandPlayVoice>().voiceName = u"BB_tavel_0100";

        ConversationScript script;
        std::string error;
        const auto bytes = builder.Bytes();
        ASSERT_TRUE(script.Read(bytes, error)) << error;
        ASSERT_EQ(script.commands.size(), 14u);
        for (int32_t kind = 0; kind < 14; ++kind) {
            EXPECT_EQ(script.commands[kind]->GetKind(), kind);
        }
        // Writing the script that was read must give the same bytes. That alone would miss a field
        // that both directions handle wrongly in the same way, hence the direct checks of a few
        // fields afterwards.
        RTS::BinaryWriter again;
        script.Write(again);
        EXPECT_EQ(again.Data(), bytes) << "version " << version;
        const auto& moved = static_cast<const ConversationCommandTransitPosition&>(*script.commands[3]);
        EXPECT_EQ(moved.duration, 30);
        EXPECT_EQ(moved.targetY, -4.5f);
    }
}

TEST(ConversationScriptTest, MalformedScriptsAreRejected)
{
    struct Case {
        const char* name;
        // The file's content as 32-bit words: the header first, then a kind followed by its
        // fields. The headers here are below 1024, so these scripts are version 0 and the first
        // word is the plain command count.
        std::vector<int32_t> words;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int32_t nanBits;
    // The words are written as integers, so the NaN is passed on as its bit pattern. Converting
    // the float to an integer by value would not keep it.
    std::memcpy(&nanBits, &nan, 4);
    const Case cases[] = {
        {"empty", {}},
        {"negative count", {-1}},
        {"count beyond the data", {1000, 0}},
        {"truncated fields", {1, ConversationCommand::kSetMoon}},
        {"string beyond the data", {1, ConversationCommand::kPlaySE, 1000, 0}},
        {"layer index above the cap", {1, ConversationCommand::kTransitLayer, 16, 1}},
        {"image slot 2", {1, ConversationCommand::kSetImage, 0, 2, 0, 0}},
        {"anchor 9", {1, ConversationCommand::kSetImage, 0, 0, 9, 0}},
        {"duration overflowing", {1, ConversationCommand::kTransitLayer, 0, 0x40000000}},
        {"non-finite target", {1, ConversationCommand::kTransitPosition, 0, nanBits, 0, 1}},
    };
    // The limits sit at the edge of what is accepted: layer 16, slot 2 and anchor 9 are the first
    // values refused. The duration 0x40000000 fits in an int32, but three times it, 3221225472,
    // does not, so the check has to come before the multiplication.
    for (const auto& c : cases) {
        RTS::BinaryWriter out;
        for (int32_t word : c.words) {
            out.WriteInt32(word);
        }
        // A new conversation for each case, so that the error text and the idle state come from
        // this load and not from the one before.
        Conversation conversation;
        EXPECT_FALSE(conversation.LoadScript(out.Data())) << c.name;
        EXPECT_FALSE(conversation.GetLoadError().empty()) << c.name;
        EXPECT_FALSE(conversation.IsWaiting()) << c.name;
    }
}

TEST(ConversationScriptTest, AssetNamesMustStayInsideThePackages)
{
    // Parent steps, leading slashes of either kind and an embedded NUL are refused. The last name
    // gives its length explicitly, because a string built from the literal alone would end at the
    // NUL and be the valid name "a".
    const std::u16string names[] = {u"../Config", u"/etc/passwd", u"Face/../../x", u"\\abs", std::u16string(u"a\0b", 3)};
    for (const auto& name : names) {
        ScriptBuilder builder;
        builder.Image(0, 0, name);
        Conversation conversation;
        EXPECT_FALSE(conversation.LoadScript(builder.Bytes()));
    }
    ScriptBuilder fine;
    // Two dots inside a name are not a parent step, and an empty music name is allowed, so the
    // check must look at whole path parts and not search for ".." anywhere. Add comes last in the
    // chain because it returns the command and not the builder.
    fine.Image(0, 0, u"Face/Tavel..Smile").Music(u"").Add<ConversationCommandPlaySE>().soundName = u"SE/Door";
    Conversation conversation;
    EXPECT_TRUE(conversation.LoadScript(fine.Bytes())) << conversation.GetLoadError();
}

TEST(ConversationTest, MessageAppearsOneUnitPerUpdateThenWaits)
{
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(ScriptBuilder().Message(u"Quenby", u"abcde").Bytes()));
    // The first update starts the message with no text showing, and each later one adds a unit.
    // Five units therefore take six updates, and the view reports waiting with the last of them.
    for (size_t shown = 0; shown <= 5; ++shown) {
        conversation.Update(false, false);
        const auto view = Shown(conversation);
        EXPECT_EQ(view.text, std::u16string(u"abcde").substr(0, shown));
        EXPECT_EQ(view.speaker, u"Quenby");
        EXPECT_EQ(view.waiting, shown == 5);
    }
    // Without an advance the finished message stays for as long as updates go on.
    for (int i = 0; i < 3; ++i) {
        conversation.Update(false, false);
        EXPECT_EQ(Shown(conversation).text, u"abcde");
        EXPECT_TRUE(conversation.IsWaiting());
    }
    // The advance dismisses the message and requests the PING sound in the same update. As no
    // command follows, the conversation ends there too. The view's waiting flag means that a full
    // text awaits the player, while IsWaiting stays true until the script is over.
    conversation.Update(true, false);
    const auto view = Shown(conversation);
    EXPECT_FALSE(view.waiting);
    EXPECT_EQ(view.soundEffects, std::vector<std::u16string>{u"PING"});
    EXPECT_FALSE(conversation.IsWaiting());
}

TEST(ConversationTest, AdvanceWhileAppearingShowsTheWholeTextNext)
{
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(ScriptBuilder().Message(u"", u"abcde").Bytes()));
    conversation.Update(false, false);
    conversation.Update(false, false);
    // The advance is noted here but takes effect in the next update: this one still adds its
    // single unit, going from "a" to "ab", and the next goes straight to "abcde".
    conversation.Update(true, false);
    EXPECT_EQ(Shown(conversation).text, u"ab");
    conversation.Update(false, false);
    EXPECT_EQ(Shown(conversation).text, u"abcde");
    EXPECT_TRUE(Shown(conversation).waiting);
}

TEST(ConversationTest, FastForwardDismissesWithoutSound)
{
    ScriptBuilder builder;
    builder.Message(u"", u"ab");
    builder.Add<ConversationCommandPlaySE>().soundName = u"Door";
    builder.Add<ConversationCommandPlayVoice>().voiceName = u"BB_tavel_0100";
    builder.Message(u"", u"cd");
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(builder.Bytes()));
    int updates = 0;
    // The bound of 100 ends the loop should the conversation never finish, and the expectation
    // after it then fails instead of the test hanging.
    while (conversation.IsWaiting() && updates < 100) {
        conversation.Update(true, true);
        ++updates;
        // Checked after every update, since requests last for one update only. Neither the PING of
        // a dismissal nor the script's own sound and voice may appear.
        const auto view = Shown(conversation);
        EXPECT_TRUE(view.soundEffects.empty());
        EXPECT_TRUE(view.voices.empty());
    }
    EXPECT_FALSE(conversation.IsWaiting());
    // The last text is still in the view after the conversation has ended by itself, unlike after
    // ApplyMusicCommands, which clears it.
    EXPECT_EQ(Shown(conversation).text, u"cd");
}

// A frame of held fast-forward runs ten updates: the music a script changes in the middle of
// them is requested with the frame, and a later update's request follows the earlier one.
TEST(ConversationTest, FastForwardKeepsTheMusicOfEveryUpdate)
{
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(ScriptBuilder()
                                            .Message(u"", u"ab")
                                            .Music(u"BGM/A")
                                            .Message(u"", u"cd")
                                            .Music(u"BGM/B")
                                            .Message(u"", u"ef")
                                            .Bytes()));
    // Each piece of music belongs to the group of the message after it, so BGM/A is requested when
    // "ab" is dismissed and BGM/B when "cd" is. Ten updates are enough for both dismissals.
    conversation.FastForward(10);
    const auto view = Shown(conversation);
    ASSERT_EQ(view.music.size(), 2u);
    EXPECT_EQ(view.music[0].name, u"BGM/A");
    EXPECT_EQ(view.music[1].name, u"BGM/B");
    // A new call starts with an empty list, otherwise the music of the first frame would be
    // requested twice.
    conversation.FastForward(10);
    EXPECT_TRUE(Shown(conversation).music.empty());
}

TEST(ConversationTest, SoundsAndVoicesOfAGroupAreRequestedOnce)
{
    ScriptBuilder builder;
    builder.Add<ConversationCommandPlaySE>().soundName = u"Door";
    builder.Add<ConversationCommandPlayVoice>().voiceName = u"BB_tavel_0100";
    builder.Message(u"", u"abc");
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(builder.Bytes()));
    // The sound and the voice come before the message in the same group, so the update that starts
    // the message requests them as well. The message keeps appearing in the next update, but the
    // group is not started again.
    conversation.Update(false, false);
    auto view = Shown(conversation);
    EXPECT_EQ(view.soundEffects, std::vector<std::u16string>{u"Door"});
    EXPECT_EQ(view.voices, std::vector<std::u16string>{u"BB_tavel_0100"});
    conversation.Update(false, false);
    view = Shown(conversation);
    EXPECT_TRUE(view.soundEffects.empty());
    EXPECT_TRUE(view.voices.empty());
}

TEST(ConversationTest, CommandsUpToTheMessageStartTogether)
{
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(
        ScriptBuilder().Image(0, 1, u"Face/A", 6).Image(1, 1, u"Face/B", 2).Message(u"", u"x").Message(u"", u"y").Bytes()));
    // One update runs both image commands and the first message, and stops there. A message ends
    // its group, so the second one cannot replace "x" before it is dismissed.
    conversation.Update(false, false);
    EXPECT_EQ(conversation.GetLayer(0).imageNames[1], u"Face/A");
    EXPECT_EQ(conversation.GetLayer(1).imageNames[1], u"Face/B");
    EXPECT_EQ(conversation.GetLayer(1).anchors[1], 2);
    conversation.Update(false, false);
    EXPECT_EQ(Shown(conversation).text, u"x");  // the second message waits for the first
}

TEST(ConversationTest, MusicOnlyScriptStartsAtOnceAndEnds)
{
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(ScriptBuilder().Music(u"BGM/A").Music(u"BGM/B").Bytes()));
    EXPECT_TRUE(conversation.IsWaiting());
    // No message holds the script up, so the end of the script closes the group. Both requests
    // come out in script order and the conversation is over in the same update, yet its view must
    // still deliver them.
    conversation.Update(false, false);
    const auto view = Shown(conversation);
    ASSERT_EQ(view.music.size(), 2u);
    EXPECT_EQ(view.music[0].name, u"BGM/A");
    EXPECT_EQ(view.music[1].name, u"BGM/B");
    EXPECT_FALSE(conversation.IsWaiting());
}

TEST(ConversationTest, PositionTransitIsLinearOverThreeUpdatesPerUnit)
{
    // File duration 10: thirty updates from the layer's position at the start to the target.
    ScriptBuilder builder;
    auto& first = builder.Add<ConversationCommandTransitPosition>();
    first.layer = 0;
    first.targetX = 30.0f;
    first.targetY = 60.0f;
    first.duration = 0;  // jumps there at once
    // Ends the first group. Without it both transitions would start in the same update, and the
    // second would not have the settled position (30, 60) to start from.
    builder.Add<ConversationCommandSync>();
    auto& transit = builder.Add<ConversationCommandTransitPosition>();
    transit.layer = 0;
    transit.targetX = 90.0f;
    transit.targetY = 0.0f;
    transit.duration = 30;
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(builder.Bytes()));
    conversation.Update(false, false);
    EXPECT_EQ(conversation.GetLayer(0).currentX, 30.0f);
    // Step 0 is the update that starts the transition and still shows the start position, so a
    // duration of 30 takes 31 updates. At step 15, for example, x is 30 + 60 * 15 / 30 = 60 and y
    // is 60 - 60 * 15 / 30 = 30. The conversation ends with the update that reaches the target.
    for (int step = 0; step <= 30; ++step) {
        conversation.Update(false, false);
        const auto& layer = conversation.GetLayer(0);
        EXPECT_NEAR(layer.currentX, 30.0f + 60.0f * step / 30.0f, 1e-4) << step;
        EXPECT_NEAR(layer.currentY, 60.0f - 60.0f * step / 30.0f, 1e-4) << step;
        EXPECT_EQ(conversation.IsWaiting(), step < 30);
    }
}

TEST(ConversationTest, LayerCrossFadeSwapsImagesAtTheEnd)
{
    ScriptBuilder builder;
    // The anchors differ, 6 for the old image and 4 for the new, so that the end of the fade shows
    // whether the anchor moved to slot 0 together with the name.
    builder.Image(0, 0, u"Face/Old", 6).Image(0, 1, u"Face/New", 4);
    auto& fade = builder.Add<ConversationCommandTransitLayer>();
    fade.layer = 0;
    fade.duration = 3;
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(builder.Bytes()));

    conversation.Update(false, false);  // fade 0: only the old image shows
    auto view = Shown(conversation);
    ASSERT_EQ(view.images.size(), 1u);
    EXPECT_EQ(view.images[0].name, u"Face/Old");
    EXPECT_EQ(view.images[0].opacityCurrent, 255);

    conversation.Update(false, false);  // fade 1/3
    view = Shown(conversation);
    ASSERT_EQ(view.images.size(), 2u);
    // The incoming image comes first in the list and the outgoing one after it. At a third of the
    // fade the new one has 255 / 3 = 85.
    EXPECT_EQ(view.images[0].name, u"Face/New");
    EXPECT_EQ(view.images[0].opacityPrevious, 0);
    EXPECT_EQ(view.images[0].opacityCurrent, 85);
    EXPECT_EQ(view.images[1].name, u"Face/Old");
    EXPECT_EQ(view.images[1].opacityCurrent, 169);  // truncated, not rounded

    conversation.Update(false, false);
    conversation.Update(false, false);  // the end: the new image is image 0 at full opacity
    const auto& layer = conversation.GetLayer(0);
    EXPECT_EQ(layer.imageNames[0], u"Face/New");
    EXPECT_EQ(layer.anchors[0], 4);
    EXPECT_EQ(layer.fadeCurrent, 0.0f);
    // Brings the previous values up to the current ones, so the swapped-in image has opacity 255
    // on both sides and does not seem to fade in again between two steps.
    conversation.StorePreviousValues();
    view = ConversationView{};
    conversation.Draw(view);
    ASSERT_EQ(view.images.size(), 1u);
    EXPECT_EQ(view.images[0].name, u"Face/New");
    EXPECT_EQ(view.images[0].opacityPrevious, 255);
    EXPECT_FALSE(conversation.IsWaiting());
}

TEST(ConversationTest, StateCommandsStoreTheirValues)
{
    ScriptBuilder builder;
    builder.Add<ConversationCommandSetMoon>().moon = 5;
    auto& date = builder.Add<ConversationCommandSetDate>();
    date.date[0] = 3;
    date.date[1] = 21;
    builder.Add<ConversationCommandSetPlace>().place = u"Thistledeep";
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(builder.Bytes()));
    // None of these commands holds up its group, so a single update applies all three.
    conversation.Update(false, false);
    EXPECT_EQ(conversation.GetMoon(), 5);
    EXPECT_EQ(conversation.GetDate()[1], 21);
    EXPECT_EQ(conversation.GetPlace(), u"Thistledeep");
}

TEST(ConversationTest, SkipHandsBackThePendingMusicAndStops)
{
    Conversation conversation;
    ASSERT_TRUE(conversation.LoadScript(
        ScriptBuilder().Message(u"", u"a").Music(u"BGM/Calm").Message(u"", u"b").Music(u"BGM/Battle").Bytes()));
    conversation.Update(false, false);
    // Only the first message has started, so both music commands are still ahead. They are
    // returned in script order, which makes the last one the music that should be left playing.
    // The call also ends the conversation and clears its text.
    const auto music = conversation.ApplyMusicCommands();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music.back().name, u"BGM/Battle");
    EXPECT_FALSE(conversation.IsWaiting());
    EXPECT_TRUE(Shown(conversation).text.empty());
}

TEST(ConversationTest, NegativeLayerIndexIsLayerZero)
{
    Conversation conversation;
    // Only indices above the cap make a script malformed. A negative one loads and is taken as
    // layer 0, here -3.
    ASSERT_TRUE(conversation.LoadScript(ScriptBuilder().Image(-3, 1, u"Face/A").Bytes()));
    conversation.Update(false, false);
    EXPECT_EQ(conversation.GetLayer(0).imageNames[1], u"Face/A");
}

}  // namespace
}  // namespace KwM::Game
