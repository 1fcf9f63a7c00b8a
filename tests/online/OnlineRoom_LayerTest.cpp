// The room screen over a model without a session, on the headless engine: what the rows, the stage
// texts and the difficulty pictures show, the kept icon paths, and which input the chat box takes.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "CoverTable.h"
#include "menu/MenuTestSupport.h"
#include "menu/SelectLayer.h"
#include "menu/StageSelectTestSupport.h"
#include "model/testing/NoticeKit.h"
#include "online/OnlineRoom_Layer.h"
#include "widgets/NewsLayer.h"

namespace OnlineRoomTest {
namespace {

using Kw::Scenes::OnlineRoom_Layer;
using MenuTest::Keys;

// Only the last part of an icon's path differs, so Icon(u"Trap") gives
// UI/StageSelectIcon/StageSelectIcon_Trap.png, ready to compare with the path that a row keeps.
std::u16string Icon(const char16_t* key)
{
    return std::u16string(u"UI/StageSelectIcon/StageSelectIcon_") + key + u".png";
}

// Holds the model that the layer shows: a test changes the model's fields and calls Refresh to
// bring them to the screen. Open has to run first, since layer is null until then and TrapPaths
// and RowDrawn read through it.
class RoomLayerTest : public MenuTest::MenuFixture {
protected:
    // The scene and the texts are set up before the layer is made from the model. TakePlays at the
    // end drops the sounds of the opening, so later checks hear only what the test's own input
    // caused.
    void Open()
    {
        StartOnPlainScene();
        MenuTest::LoadDemoTexts();
        layer = Kw::Scenes::MakeOnlineRoomLayer(model);
        eng::Engine::GetCurrentScene()->AddLayer(layer);
        Frame();
        TakePlays();
    }
    // Changes the model alone, so the row follows at the next Refresh. The member gets no entry in
    // model->parameter->setups, which lets a test have a member whose setup is still absent.
    void AddMember(std::u16string name, bool ready)
    {
        KwM::Scenes::RoomMember member;
        member.name = std::move(name);
        member.ready = ready;
        model->members.push_back(member);
    }
    std::vector<std::u16string> TrapPaths(int32_t row) const
    {
        std::vector<std::u16string> paths;
        for (const auto& trap : layer->GetRow(row).traps) {
            paths.push_back(trap.path);
        }
        return paths;
    }
    // Takes the heroine picture as the measure and expects each trap picture to agree with it, so
    // a half-hidden row fails the test although a single bool is returned.
    bool RowDrawn(int32_t row) const
    {
        const auto& shown = layer->GetRow(row);
        bool drawn = shown.heroine.sprite->GetIsDrawn();
        for (const auto& trap : shown.traps) {
            EXPECT_EQ(trap.sprite->GetIsDrawn(), drawn);
        }
        return drawn;
    }
    size_t LayerCount() const { return eng::Engine::GetCurrentScene()->GetLayers().size(); }

    std::shared_ptr<KwM::Scenes::OnlineRoomModel> model = std::make_shared<KwM::Scenes::OnlineRoomModel>();
    std::shared_ptr<OnlineRoom_Layer> layer;
};

TEST_F(RoomLayerTest, RowsShowEachMemberWithItsMarkAndIcons)
{
    Open();
    AddMember(u"Ann", true);
    AddMember(u"Bo", false);
    // Bo's setup has not arrived: the generic icons.
    model->parameter->setups.resize(1);
    model->parameter->setups[0].heroine = 0;
    // Ids 1 and 17 have pictures of their own, SlowingFloor and CannonTower, while 0 and 18 fall
    // back to the generic Trap picture that row 1 shows in all four places.
    model->parameter->setups[0].trapIds = {1, 0, 17, 18};
    layer->Refresh();

    EXPECT_EQ(layer->GetRow(0).name->GetText(), u"Ann (準備完了)");
    EXPECT_EQ(layer->GetRow(0).heroine.path, Icon(u"Tavel"));
    EXPECT_EQ(TrapPaths(0), (std::vector{Icon(u"SlowingFloor"), Icon(u"Trap"), Icon(u"CannonTower"), Icon(u"Trap")}));
    EXPECT_EQ(layer->GetRow(1).name->GetText(), u"Bo");
    EXPECT_EQ(layer->GetRow(1).heroine.path, Icon(u"Player"));
    EXPECT_EQ(TrapPaths(1), std::vector<std::u16string>(4, Icon(u"Trap")));
    EXPECT_TRUE(RowDrawn(0));
    EXPECT_TRUE(RowDrawn(1));
    for (int32_t row = 0; row < OnlineRoom_Layer::kRows; ++row) {
        // A matching path does not prove that its file could be loaded, so the textures are
        // checked as well.
        EXPECT_NE(layer->GetRow(row).heroine.sprite->GetTexture(), nullptr);
        for (const auto& trap : layer->GetRow(row).traps) {
            EXPECT_NE(trap.sprite->GetTexture(), nullptr);
        }
    }

    // Bo leaves: row 1 shows no name and no icons.
    model->members.resize(1);
    // Dropping the ready flag in the same refresh shows that the mark goes too: the text returns
    // from its marked form to plain "Ann".
    model->members[0].ready = false;
    layer->Refresh();
    EXPECT_EQ(layer->GetRow(0).name->GetText(), u"Ann");
    EXPECT_EQ(layer->GetRow(1).name->GetText(), u"");
    EXPECT_TRUE(RowDrawn(0));
    EXPECT_FALSE(RowDrawn(1));
}

TEST_F(RoomLayerTest, StageTextsAndOneDifficultyPictureFollowTheChoice)
{
    Open();
    struct Case {
        uint16_t route;
        int32_t chapter;
        int32_t difficulty;
        const char16_t* routeName;
        const char16_t* stageName;
    };
    // The cases run over one layer, so each refresh must also undo the case before: the second
    // hides picture 3, and the third hides picture 0 and clears the stage name. Chapter 99 has no
    // stage text, and difficulty 4 lies past pictures 0 to 3, so none of them is drawn.
    const Case cases[] = {
        {u'T', 1, 3, u"トレシリールート", u"妖精の小道 1"},
        {u'F', 2, 0, u"フリンブルルート", u"森の入口"},
        {u'F', 99, 4, u"フリンブルルート", u""},
    };
    for (const auto& c : cases) {
        model->routeLetter = c.route;
        model->chapter = c.chapter;
        model->difficulty = c.difficulty;
        layer->Refresh();
        EXPECT_EQ(layer->GetRouteName().GetText(), c.routeName);
        EXPECT_EQ(layer->GetStageName().GetText(), c.stageName);
        for (int32_t d = 0; d < 4; ++d) {
            // ASSERT, because the next line calls through this pointer.
            ASSERT_NE(layer->GetDifficultyPicture(d), nullptr);
            EXPECT_EQ(layer->GetDifficultyPicture(d)->GetIsDrawn(), d == c.difficulty) << c.difficulty;
        }
    }
}

TEST_F(RoomLayerTest, AnUnchangedIconLoadsNothing)
{
    Open();
    AddMember(u"Ann", false);
    model->parameter->setups.resize(1);
    layer->Refresh();
    const int64_t first = layer->GetIconLoads();
    // One heroine picture and four trap pictures for Ann make 5; the row without a member adds
    // none.
    EXPECT_EQ(first, 5);
    Frame(3);
    layer->Refresh();
    EXPECT_EQ(layer->GetIconLoads(), first);
    // One slot changes, so one path of the five does: the count goes from 5 to 6, where loading
    // the whole row again would give 10.
    model->parameter->setups[0].trapIds[2] = 4;
    layer->Refresh();
    EXPECT_EQ(layer->GetIconLoads(), first + 1);
}

// While the box takes text, the keys only type: Enter sends and empties the box, nothing else.
TEST_F(RoomLayerTest, TheActiveChatBoxIsCutAndSilencesTheShortcuts)
{
    Open();
    bool left = false;
    // The flag shows that the layer asked to leave, with no session or change of scene needed to
    // see it.
    KwM::Game::Testing::Fill(model->leaveRoom, [&left] { left = true; });
    EXPECT_TRUE(IsDrawn(u"ここに文字を入力"));
    layer->GetChatBox().GetInputMethod()->SetEnabled(true);
    // 25 letters go in, and after a frame the first 20 are left, "a" to "t".
    layer->GetChatBox().SetText(u"abcdefghijklmnopqrstuvwxy");
    Frame();
    EXPECT_EQ(layer->GetChatBox().GetText(), u"abcdefghijklmnopqrst");
    EXPECT_FALSE(layer->GetChatHint().GetIsDrawn());

    const size_t layers = LayerCount();
    // Enter has to come last because it empties the box; the other keys are pressed while the text
    // is still there. The empty box afterwards shows that Enter arrived, and the silence, the flag
    // and the layer count show that no shortcut did.
    for (const Keys key : {Keys::Escape, Keys::A, Keys::D, Keys::E, Keys::Enter}) {
        Press(key);
    }
    EXPECT_EQ(layer->GetChatBox().GetText(), u"");
    EXPECT_TRUE(TakePlays().empty());
    EXPECT_FALSE(left);
    EXPECT_EQ(LayerCount(), layers);
}

TEST_F(RoomLayerTest, ShortcutsPushTheirButtonsWhileTheChatBoxIsIdle)
{
    Open();
    bool left = false;
    KwM::Game::Testing::Fill(model->leaveRoom, [&left] { left = true; });
    struct Case {
        Keys key;
        const char* sound;
    };
    const Case cases[] = {
        {Keys::Enter, "SoundEffect/GameUI/EnterMini.wav"},
        {Keys::A, "SoundEffect/GameUI/EnterMicro.wav"},
        {Keys::D, "SoundEffect/GameUI/EnterMicro.wav"},
        {Keys::Escape, "SoundEffect/GameUI/EnterTitle.wav"},
    };
    for (const auto& c : cases) {
        Press(c.key);
        // Taking the sounds also clears them, so each case sees its own. The comparison is with a
        // list of one, so a second sound from the same key fails as well.
        EXPECT_EQ(TakePlayedPaths(), std::vector<std::string>{c.sound}) << static_cast<int>(c.key);
    }
    EXPECT_TRUE(left);

    // Pad button 4 opens the heroine loadout, E the trap loadout.
    const size_t layers = LayerCount();
    Recorder().SetJoystickConnected(true);
    PressPad(4);
    // Stops here if nothing opened, since the last layer looked at below would then be some other
    // one.
    ASSERT_EQ(LayerCount(), layers + 1);
    EXPECT_NE(
        std::dynamic_pointer_cast<Kw::Common::SelectPlayerLayer>(eng::Engine::GetCurrentScene()->GetLayers().back()),
        nullptr);
    // The first loadout has to be gone before E is pressed, or it would take the key. With it
    // removed the count is back at its start, so the check after E expects one more layer again,
    // not two.
    eng::Engine::GetCurrentScene()->GetLayers().back()->Dispose();
    Frame();
    Press(Keys::E);
    ASSERT_EQ(LayerCount(), layers + 1);
    EXPECT_NE(
        std::dynamic_pointer_cast<Kw::Common::SelectTrapLayer>(eng::Engine::GetCurrentScene()->GetLayers().back()),
        nullptr);
}

// Every reader of the room screen's input, under each screen that the room lays over itself: the
// loadout screens and a notice take the keys, the pad's buttons and the clicks (one over the chat
// box too), and the same input acts on the room once nothing covers it.
struct RoomCover {
    const char* name;
    std::function<std::shared_ptr<eng::Layer>()> make;  // null: nothing
};
struct RoomReader {
    const char* name;
    std::function<void(RoomLayerTest&)> push;
    // Asked after the frame that follows push, once the test has filled played.
    std::function<bool(RoomLayerTest&)> acted;
};

// The parameter is a pair of indices into kRoomCovers and kRoomReaders. The using lines make the
// inherited protected helpers public, because the lambdas in kRoomReaders are not members and
// could not call them otherwise. Those lambdas cast the fixture they get down to this class, which
// holds since the test passes itself.
class RoomCoverTest : public RoomLayerTest, public testing::WithParamInterface<std::tuple<size_t, size_t>> {
public:
    using RoomLayerTest::Click;
    using RoomLayerTest::Frame;
    using RoomLayerTest::MoveMouse;
    using RoomLayerTest::Press;
    using RoomLayerTest::PressPad;
    using RoomLayerTest::Recorder;
    using RoomLayerTest::TakePlayedPaths;
    OnlineRoom_Layer& Room() { return *layer; }
    bool left = false;
    // The sounds made since the reader's push, kept here because taking them from the recorder
    // clears them there.
    std::vector<std::string> played;

    // Clicks the middle of the area at (x, y) of the size given.
    void ClickOn(eng::Vector2DF position, eng::Vector2DF size)
    {
        // The position is the top left corner, so half the size is added: a corner at 100 with a
        // width of 40 is clicked at 120.
        MoveMouse(position.X + size.X / 2, position.Y + size.Y / 2);
        Frame();
        Click(0);
    }
};

// Looks for the sound anywhere in the kept list, so other sounds beside it do no harm. The test
// given must be a RoomCoverTest, as the cast is not checked.
bool Played(RoomLayerTest& test, const char* sound)
{
    const auto& played = static_cast<RoomCoverTest&>(test).played;
    return std::find(played.begin(), played.end(), sound) != played.end();
}

// The table holds makers and not layers because it is built before any test has started the
// engine.
const RoomCover kRoomCovers[] = {
    {"Nothing", nullptr},
    {"TheHeroineLoadout", [] { return Kw::Common::MakeSelectPlayerLayer(); }},
    {"TheTrapLoadout", [] { return Kw::Common::MakeSelectTrapLayer(); }},
    {"ANotice", [] { return Kw::Scenes::ShowMessageLayer(); }},
};

// A click on Ready, Enter, E and pad buttons 5 and 7 are all recognised by this one sound.
constexpr const char* kReadySound = "SoundEffect/GameUI/EnterMini.wav";

const RoomReader kRoomReaders[] = {
    {"ClickOnTheChatBox",
     [](RoomLayerTest& t) {
         auto& test = static_cast<RoomCoverTest&>(t);
         test.ClickOn(test.Room().GetChatBox().GetPosition(), test.Room().GetChatBox().GetSize());
     },
     [](RoomLayerTest& t) { return static_cast<RoomCoverTest&>(t).Room().GetChatBox().IsActive(); }},
    {"ClickOnReady",
     [](RoomLayerTest& t) {
         auto& test = static_cast<RoomCoverTest&>(t);
         // Looked up by name, so the click follows the button wherever the layout puts it.
         const auto ready = test.Room().GetLayout().Button(u"Ready");
         test.ClickOn(ready->GetPosition(), ready->GetButtonSize());
     },
     [](RoomLayerTest& t) { return Played(t, kReadySound); }},
    {"Enter", [](RoomLayerTest& t) { static_cast<RoomCoverTest&>(t).Press(Keys::Enter); },
     [](RoomLayerTest& t) { return Played(t, kReadySound); }},
    {"Escape", [](RoomLayerTest& t) { static_cast<RoomCoverTest&>(t).Press(Keys::Escape); },
     [](RoomLayerTest& t) { return static_cast<RoomCoverTest&>(t).left; }},
    {"E", [](RoomLayerTest& t) { static_cast<RoomCoverTest&>(t).Press(Keys::E); },
     [](RoomLayerTest& t) { return Played(t, kReadySound); }},
    {"Pad5", [](RoomLayerTest& t) { static_cast<RoomCoverTest&>(t).PressPad(5); },
     [](RoomLayerTest& t) { return Played(t, kReadySound); }},
    {"Pad7", [](RoomLayerTest& t) { static_cast<RoomCoverTest&>(t).PressPad(7); },
     [](RoomLayerTest& t) { return Played(t, kReadySound); }},
};

TEST_P(RoomCoverTest, TheRoomReadsItsInputOnlyWhileNothingCoversIt)
{
    const auto& [coverIndex, readerIndex] = GetParam();
    const RoomCover& cover = kRoomCovers[coverIndex];
    const RoomReader& reader = kRoomReaders[readerIndex];
    Open();
    KwM::Game::Testing::Fill(model->leaveRoom, [this] { left = true; });
    Recorder().SetJoystickConnected(true);
    MoveMouse(5, 5);
    Frame();
    if (cover.make) {
        // Added after the room's layer and given a frame, so the cover is in place before the
        // input comes.
        eng::Engine::GetCurrentScene()->AddLayer(cover.make());
        Frame();
    }
    // Drops the sounds made so far, which could otherwise be taken for the reader's.
    TakePlayedPaths();
    reader.push(*this);
    Frame();
    played = TakePlayedPaths();
    // Checks both directions: with no cover the input must act, which proves that the push works
    // at all, and under a cover the same push must do nothing.
    EXPECT_EQ(reader.acted(*this), cover.make == nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryCover, RoomCoverTest, CoverTable::Rows(kRoomCovers, kRoomReaders),
                         CoverTable::Names(kRoomCovers, kRoomReaders));

}  // namespace
}  // namespace OnlineRoomTest
