// Reading play scripts: typed text becomes SDL-sized text events cut between characters, the
// lines that type text, host rooms or stall the game are refused before the run when they cannot
// work, a wait line becomes its checkpoint with a frame limit, and every line reaches its own
// handler.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Script.h"
#include "StderrCapture.h"
#include "TypedText.h"

namespace PlayScript {
namespace {

TEST(TypedTextTest, LongTextIsCutBetweenCharactersIntoEventsThatFit)
{
    // 30 ASCII bytes and a 3-byte character: the character would end past byte 31, so it opens
    // the second event whole.
    const std::string ascii(30, 'a');
    // The whole text is 30 + 3 + 3 = 36 bytes. Cutting at the byte limit would split the first
    // character, so the first event stays at 30 bytes and the second takes both characters.
    const auto events = SplitTypedText(ascii + "部屋");
    ASSERT_TRUE(events);
    EXPECT_EQ(*events, (std::vector<std::string>{ascii, "部屋"}));

    // Eight of them make 32 bytes. Seven end at byte 28, and the eighth would end at 32, one past
    // the limit of 31, so it goes alone into a second event.
    const auto emoji = SplitTypedText("😀😀😀😀😀😀😀😀");  // 4 bytes each
    ASSERT_TRUE(emoji);
    ASSERT_EQ(emoji->size(), 2u);
    EXPECT_EQ((*emoji)[0].size(), 28u);
    EXPECT_EQ((*emoji)[1], "😀");
}

TEST(TypedTextTest, TextThatIsNotUtf8IsRefused)
{
    // A text is refused whole, even when it starts well, as "a\x80" does. The last three have as
    // many continuation bytes as their first byte asks for, so counting bytes is not enough to
    // refuse them: the value they stand for has to be checked too.
    const std::string cases[] = {
        "",              // nothing to type
        "a\x80",         // a stray continuation byte
        "\xE9\x83",      // a character cut short
        "\xC0\xAF",      // an overlong '/'
        "\xED\xA0\x80",  // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
    };
    for (const auto& text : cases) {
        // PrintToString escapes the broken bytes, which would garble the failure message if
        // written as they are.
        EXPECT_FALSE(SplitTypedText(text)) << testing::PrintToString(text);
    }
}

TEST(ScriptTest, TypeAndHostLinesAreCheckedWhenTheScriptIsRead)
{
    struct Case {
        std::string text;
        bool readable;
    };
    // The readable case holds host with and without a password, so the password may be left out,
    // but the refused cases show that it may not be empty and that nothing may follow it.
    const Case cases[] = {
        {"roomservice\n10 host \"Guest\"\n12 host \"Guest\" \"secret\"\n14 type \"部屋,One\"\n", true},
        {"10 host \"Guest\"\n", false},                    // no room service to host on
        {"roomservice\n10 host \"Guest\" \"\"\n", false},  // an empty password
        {"roomservice\n10 host \"a\" \"b\" \"c\"\n", false},
        {"10 type \"\"\n", false},
        {"10 type \"\xE9\x83\"\n", false},
        {"10 type\n", false},
    };
    for (const auto& [text, readable] : cases) {
        // Made anew for each case, so a refusal printed for an earlier text cannot count for this
        // one.
        StderrCapture refusal;
        const auto script = Script::Parse(text, "test.play");
        EXPECT_EQ(script.has_value(), readable) << text;
        // The check works both ways: a refused script has to name its file on stderr, and a
        // readable one must not.
        EXPECT_EQ(refusal.Told("test.play"), !readable) << text;  // a refused line says why
        // A text read against expectation has already failed above; it is kept out of here because
        // it need not have a room service or end in an input.
        if (script && readable) {
            EXPECT_TRUE(script->roomService);
            EXPECT_FALSE(script->lines.back().IsCheck());
        }
    }
}

TEST(ScriptTest, AStallTakesWholeSecondsUpToTwoMinutes)
{
    // Both ends are tried with their neighbours: 1 and 120 are read, 0 and 121 are not. A fraction
    // is refused, not rounded, so 1.5 does not become 1 or 2.
    const std::pair<const char*, bool> cases[] = {
        {"10 stall 1\n", true},    {"10 stall 120\n", true},  {"10 stall 0\n", false},
        {"10 stall 121\n", false}, {"10 stall 1.5\n", false}, {"10 stall\n", false},
    };
    for (const auto& [text, readable] : cases) {
        StderrCapture refusal;
        const auto script = Script::Parse(text, "test.play");
        EXPECT_EQ(script.has_value(), readable) << text;
        EXPECT_EQ(refusal.Told("test.play"), !readable) << text;
        if (script) {
            EXPECT_FALSE(script->lines.back().IsCheck()) << text;  // given before the frame runs
        }
    }
}

TEST(ScriptTest, ACutNeedsTheRunsOwnRoomServiceAndWholeSeconds)
{
    // The same cut is read after "roomservice" and refused after "roomservice none", so the check
    // looks at which kind of service the script asks for, not just at whether the word is there.
    const std::pair<const char*, bool> cases[] = {
        {"roomservice\n10 cut 12\n", true},
        {"roomservice\n10 cut 120\n", true},
        {"10 cut 12\n", false},
        {"roomservice none\n10 cut 12\n", false},
        {"roomservice\n10 cut 0\n", false},
        {"roomservice\n10 cut 1.5\n", false},
    };
    for (const auto& [text, readable] : cases) {
        StderrCapture refusal;
        EXPECT_EQ(Script::Parse(text, "test.play").has_value(), readable) << text;
        EXPECT_EQ(refusal.Told("test.play"), !readable) << text;
    }
    // The word "none" sets a flag of its own and leaves roomService false, which is why a cut is
    // refused under it.
    const auto unreachable = Script::Parse("roomservice none\n", "test.play");
    ASSERT_TRUE(unreachable);
    EXPECT_TRUE(unreachable->unreachableRooms);
    EXPECT_FALSE(unreachable->roomService);
}

// A line made while the game runs is read as the script's own would be, against its first lines,
// and leaves the script as it was.
TEST(ScriptTest, ALineReadIntoAScriptIsCheckedAsItsOwnLinesAre)
{
    // This script has a first line but no frame lines, so its list of lines starts empty and
    // anything added by ReadLine would show at the end.
    const auto script = Script::Parse("gamepad recorder\n", "walk.play");
    ASSERT_TRUE(script);
    const auto stick = script->ReadLine("40 stick -0.60 1.00");
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->frame, 40);
    EXPECT_EQ(stick->command, "stick");
    // The words stay as they were written: "-0.60" keeps its last zero and is not turned into a
    // number here.
    EXPECT_EQ(stick->words, (std::vector<std::string>{"-0.60", "1.00"}));
    EXPECT_FALSE(stick->IsCheck());
    // Quotes hold a text with a space together as one word and are not part of it.
    EXPECT_EQ(script->ReadLine("41 type \"部屋 a\"")->words, std::vector<std::string>{"部屋 a"});
    // In turn: no frame, frame 0 (frames count from 1), an unknown command, nothing to type, a cut
    // without the room service in the script's first lines, a frame without a command, and an
    // empty line.
    for (const char* refused :
         {"press Enter", "0 press Enter", "41 push Enter", "41 type \"\"", "41 cut 12", "41", ""}) {
        StderrCapture refusal;
        EXPECT_FALSE(script->ReadLine(refused)) << refused;
        // The refusal names the file given to Parse, though the line itself never stood in it.
        EXPECT_TRUE(refusal.Told("walk.play")) << refused;
    }
    // Neither the lines that were read nor the refused ones were added to the script.
    EXPECT_TRUE(script->lines.empty());
}

TEST(ScriptTest, MeasureMemoryMarkerAndLinesSeenLinesAreCheckedWhenTheScriptIsRead)
{
    // Each form has a fixed number of words. For memory, "mark" takes no number while "peak" and
    // "over-mark" need one; for marker, "minimap" stands alone while "picture" and "text" need one
    // more word. A word too many is refused like one too few, so "marker minimap 60" is not taken
    // for a wait of 60 frames.
    const std::pair<const char*, bool> cases[] = {
        {"10 measure idle 300\n", true},
        {"10 measure title 300 quads\n", true},
        {"10 measure idle\n", false},
        {"10 measure idle many\n", false},
        {"10 measure idle 300 pictures\n", false},
        {"10 memory mark\n", true},
        {"10 memory peak 220\n", true},
        {"10 memory over-mark 20\n", true},
        {"10 memory peak\n", false},
        {"10 memory mark 20\n", false},
        {"10 memory least 20\n", false},
        {"10 memory peak lots\n", false},
        {"10 marker minimap\n", true},
        {"10 marker picture UI/BattleUI.aip:MP\n", true},
        {"10 marker text \"3 / 3\"\n", true},
        {"10 wait marker text \"3 / 3\" 60\n", true},
        {"10 marker\n", false},
        {"10 marker minimap 60\n", false},
        {"10 marker picture\n", false},
        {"10 marker text \"\"\n", false},
        {"10 marker widget MP\n", false},
        {"10 lines-seen 30\n", true},
        {"10 lines-seen\n", false},
        {"10 lines-seen long\n", false},
    };
    for (const auto& [text, readable] : cases) {
        StderrCapture refusal;
        const auto script = Script::Parse(text, "test.play");
        EXPECT_EQ(script.has_value(), readable) << text;
        EXPECT_EQ(refusal.Told("test.play"), !readable) << text;
        if (script) {
            EXPECT_TRUE(script->lines.back().IsCheck()) << text;  // looked at after the frame has run
        }
    }
}

TEST(ScriptTest, AWaitIsItsCheckpointWithAFrameLimitPastItsArguments)
{
    struct Case {
        std::string line;
        std::string command;
        std::vector<std::string> words;
        int64_t frames;  // 0: the line is refused
    };
    // The checkpoint takes its own arguments first, and only a word left over is the limit. In
    // "count trap 1 3000" the count needs two words, so 1 is the number of traps and 3000 the
    // frames; "saved cleared F03 0 120" needs three, which leaves 120. The optional "pressing" and
    // its input come last, with or without a limit before them.
    const Case cases[] = {
        {"wait scene OnlineRoom", "scene", {"OnlineRoom"}, Script::kDefaultWaitFrames},
        {"wait scene OnlineRoom 600", "scene", {"OnlineRoom"}, 600},
        // A text that looks like a number stays the text; a word past it is the limit.
        {"wait text \"2\"", "text", {"2"}, Script::kDefaultWaitFrames},
        {"wait text \"2\" 90", "text", {"2"}, 90},
        {"wait count trap 1 3000", "count", {"trap", "1"}, 3000},
        {"wait closed", "closed", {}, Script::kDefaultWaitFrames},
        {"wait text \"Coop\" 900 pressing pad5", "text", {"Coop"}, 900},
        {"wait text \"Coop\" pressing pad5", "text", {"Coop"}, Script::kDefaultWaitFrames},
        {"wait saved cleared F03 0 120", "saved", {"cleared", "F03", "0"}, 120},
        {"wait scene OnlineRoom 0", "", {}, 0},      // no frames to wait
        {"wait scene OnlineRoom soon", "", {}, 0},   // not a frame count
        {"wait count trap", "", {}, 0},              // too few for the checkpoint
        {"wait shot room.png", "", {}, 0},           // not a checkpoint that can hold
        {"wait press Enter", "", {}, 0},             // an input
        {"wait wait scene Title", "", {}, 0},
        {"wait", "", {}, 0},
        {"wait count heroines 2", "", {}, 0},        // not a thing a battle counts
        {"wait count trap one", "", {}, 0},
        {"wait text \"Coop\" pressing", "", {}, 0},  // a text, then "pressing" with no input
    };
    for (const auto& c : cases) {
        StderrCapture refusal;
        const auto script = Script::Parse("5 " + c.line + "\n", "test.play");
        // A limit of 0 in the table marks a refused line, so this one comparison covers both kinds
        // of case.
        ASSERT_EQ(script.has_value(), c.frames > 0) << c.line;
        EXPECT_EQ(refusal.Told("test.play"), c.frames == 0) << c.line;
        if (script) {
            const auto& line = script->lines.at(0);
            EXPECT_TRUE(line.IsCheck()) << c.line;
            // The word "wait" is gone from the line that was read: the command is the
            // checkpoint's, and the limit and the pressed input are kept apart from its words.
            EXPECT_EQ(line.command, c.command) << c.line;
            EXPECT_EQ(line.words, c.words) << c.line;
            EXPECT_EQ(line.waitFrames, c.frames) << c.line;
            // The cases that press anything press pad5, so the end of the line tells what to
            // expect; for the others the field stays empty.
            EXPECT_EQ(line.waitPressing, c.line.ends_with("pad5") ? "pad5" : "") << c.line;
        }
    }
    // A plain checkpoint has no limit at all, not even the default, and that is what tells it from
    // a wait.
    EXPECT_FALSE(Script::Parse("5 scene Title\n", "test.play")->lines.at(0).waitFrames);
}

TEST(ScriptTest, AStageIsAKeyAndADifficulty)
{
    // The key is a capital letter and two digits: "F02" gives route F and chapter 2. The
    // difficulty is a single digit, and 3 is the highest, as 4 is refused below.
    const auto stage = ParseStage("F02", "3");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->route, u'F');
    EXPECT_EQ(stage->chapter, 2);
    EXPECT_EQ(stage->difficulty, 3);
    EXPECT_EQ(ParseStage("Z99", "0")->chapter, 99);
    // Each pair breaks one rule: chapter 00, a small letter, one digit or three in place of two,
    // then a difficulty past 3, a negative one, and one with a leading zero.
    const std::pair<const char*, const char*> refused[] = {
        {"F00", "0"}, {"f02", "0"}, {"F2", "0"}, {"F020", "0"}, {"F02", "4"}, {"F02", "-1"}, {"F02", "01"},
    };
    for (const auto& [key, difficulty] : refused) {
        EXPECT_FALSE(ParseStage(key, difficulty)) << key << " " << difficulty;
    }
}

// Answers each handler with the name of the command it stands for.
class NamingHandlers : public InputHandlers, public CheckHandlers {
public:
    // The answers have to spell the command as a script does, hyphen included, because the test
    // compares them with the line's own command. Those from Press to Cut are reached through Give,
    // the rest through Look.
    std::string Press(const Line&) override { return "press"; }
    std::string Hold(const Line&) override { return "hold"; }
    std::string Release(const Line&) override { return "release"; }
    std::string Mouse(const Line&) override { return "mouse"; }
    std::string Stick(const Line&) override { return "stick"; }
    std::string Type(const Line&) override { return "type"; }
    std::string Host(const Line&) override { return "host"; }
    std::string Stall(const Line&) override { return "stall"; }
    std::string Cut(const Line&) override { return "cut"; }
    std::string Scene(const Line&) override { return "scene"; }
    std::string Text(const Line&) override { return "text"; }
    std::string NoText(const Line&) override { return "no-text"; }
    std::string Picture(const Line&) override { return "picture"; }
    std::string Marker(const Line&) override { return "marker"; }
    std::string LinesSeen(const Line&) override { return "lines-seen"; }
    std::string NoPicture(const Line&) override { return "no-picture"; }
    std::string Sound(const Line&) override { return "sound"; }
    std::string Count(const Line&) override { return "count"; }
    std::string Closed(const Line&) override { return "closed"; }
    std::string File(const Line&) override { return "file"; }
    std::string NoFile(const Line&) override { return "no-file"; }
    std::string Saved(const Line&) override { return "saved"; }
    std::string Layout(const Line&) override { return "layout"; }
    std::string Shot(const Line&) override { return "shot"; }
    std::string Measure(const Line&) override { return "measure"; }
    std::string Memory(const Line&) override { return "memory"; }
};

TEST(ScriptTest, EveryLineReachesTheHandlerOfItsCommand)
{
    // The opening "roomservice" is needed, since the host and cut lines would be refused without
    // it. Many lines may share one frame.
    const auto script = Script::Parse(R"(roomservice
gamepad recorder
1 press Enter
1 hold W
1 release W
1 mouse 10 20
1 stick 0 1
1 type "abc"
1 host "Room"
1 stall 5
1 cut 12
2 scene Title
2 text "Online"
2 no-text "Offline"
2 picture Image/a.png
2 no-picture Image/b.png
2 sound Sound/c.wav
2 count enemy 3
2 closed
2 file Config.dat
2 no-file SaveData.dat
2 saved cleared F02 0
2 layout
2 shot title.png
2 measure title 60
2 memory mark
3 wait scene Title
3 wait closed 60
)",
                                      "test.play");
    ASSERT_TRUE(script);
    NamingHandlers handlers;
    std::vector<std::string> inputs, checks;
    for (const auto& line : script->lines) {
        // IsCheck decides which way a line is handed on: checks go through Look, inputs through
        // Give.
        if (line.IsCheck()) {
            checks.push_back(line.Look(handlers));
        } else {
            inputs.push_back(line.Give(handlers));
        }
        // The answer just added is at the back of its own list. For a wait the command is its
        // checkpoint's, so "wait closed 60" has to reach Closed.
        EXPECT_EQ(line.IsCheck() ? checks.back() : inputs.back(), line.command) << line.number;
    }
    // The totals catch lines lost in reading, which the loop would pass over without a word. Frame
    // 1 holds the 9 inputs; the 15 checks of frame 2 and the 2 waits of frame 3 make 17.
    EXPECT_EQ(inputs.size(), 9u);
    EXPECT_EQ(checks.size(), 17u);
}

}  // namespace
}  // namespace PlayScript
