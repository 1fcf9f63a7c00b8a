#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InputMethodTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/Resources.h"
#include "services/InputMethodHandlers.h"
#include "services/TextBox2D.h"

namespace vrl::InputMethod::test {
namespace {

using eng::core::Color;
using eng::core::DrawRecord;

constexpr float kLeft = 392;
constexpr float kTop = 156;

// An input method that holds a candidate list of ten entries, as a desktop input method that
// hands its list over would.
class CandidateInputMethod : public InputMethodSdl {
public:
    using InputMethodSdl::InputMethodSdl;
    int32_t selection = 6;

    bool IsCandidateListShown() const override { return true; }
    std::u16string GetCandidate(int32_t index) const override { return u"候補" + std::u16string(1, u'0' + index); }
    int32_t GetCandidateSelection() const override { return selection; }
    int32_t GetCandidateCount() const override { return 10; }
};

// A current scene with one layer, the demo data mounted, and helpers for boxes, clicks and draws.
class TextBox2DTest : public eng::test::LayerFixtureTest {
protected:
    void SetUp() override
    {
        LayerFixtureTest::SetUp();
        ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR)));
        font = eng::LoadFont(u"Font/ConversationUI.aff");
        ASSERT_TRUE(font);
    }
    void TearDown() override
    {
        LayerFixtureTest::TearDown();
        // The boxes' input methods use `desktop`: let them go first.
        layer.reset();
        scene.reset();
    }

    // A box at (392, 156) with a click area of 240 x 30, added to the layer.
    std::shared_ptr<TextBox2D> AddBox(std::shared_ptr<TextBox2D> box, float top = kTop)
    {
        box->SetPosition(kLeft, top);
        box->SetFont(font);
        box->SetSize(240, 30);
        box->SetClickToEdit(true);
        layer->AddObject(box);
        Frame();
        return box;
    }

    void Click(float x, float y)
    {
        auto* recorder = eng::Engine::GetCore()->GetRecorder();
        recorder->SetMousePosition({x, y});
        recorder->SetMouseButton(0, true);
        Frame();
        recorder->SetMouseButton(0, false);
        Frame();
    }

    float Width(const std::u16string& text) const
    {
        return static_cast<float>(font->CalcTextureSize(text, eng::core::WritingDirection::Horizontal).X);
    }

    // The untextured rectangles of the last frame in one colour.
    static std::vector<DrawRecord> Rectangles(Color color)
    {
        std::vector<DrawRecord> found;
        for (const DrawRecord& draw : eng::Engine::GetCore()->GetRecorder()->GetDraws()) {
            if (draw.kind == DrawRecord::Kind::Sprite && draw.texture.empty() && draw.colors[0] == color) {
                found.push_back(draw);
            }
        }
        return found;
    }

    static std::vector<std::u16string> Texts()
    {
        std::vector<std::u16string> found;
        for (const DrawRecord& draw : eng::Engine::GetCore()->GetRecorder()->GetDraws()) {
            if (draw.kind == DrawRecord::Kind::Text) {
                found.push_back(draw.text);
            }
        }
        return found;
    }

    std::shared_ptr<eng::core::Font> font;
    RecordingTextInput desktop;
};

const Color kWhite{255, 255, 255, 255};

TEST_F(TextBox2DTest, ClicksInsideAndOutsideSwitchTheInputMethod)
{
    const auto box = AddBox(MakeTextBox2D());
    EXPECT_FALSE(box->IsActive());
    Click(400, 170);
    EXPECT_TRUE(box->IsActive());
    Click(kLeft + 240, 170);  // the edge is outside
    EXPECT_FALSE(box->IsActive());
    Click(kLeft + 239, kTop + 29);
    EXPECT_TRUE(box->IsActive());
    Click(100, 100);
    EXPECT_FALSE(box->IsActive());

    box->SetClickToEdit(false);
    Click(400, 170);
    EXPECT_FALSE(box->IsActive());
}

TEST_F(TextBox2DTest, TypedTextGoesToTheClickedBoxOnly)
{
    const auto name = AddBox(MakeTextBox2D());
    const auto password = AddBox(MakeTextBox2D(), 204);
    name->SetText(u"Room");

    Click(400, 170);
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("1")));
    Click(400, 210);
    EXPECT_FALSE(name->IsActive());
    EXPECT_TRUE(password->IsActive());
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("pw")));
    EXPECT_EQ(name->GetText(), u"Room1");
    EXPECT_EQ(password->GetText(), u"pw");

    // Outside both: the text is the game's.
    Click(10, 10);
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("x")));
    EXPECT_EQ(password->GetText(), u"pw");
}

// A box takes focus only while its layer is on top: a layer laid over it (a loadout screen, a
// notice) takes the clicks over the box and the text typed from its first frame on, and what was
// being composed stays. The player types into a box of the layer on top, and into this one again
// once she clicks it with the layer gone.
TEST_F(TextBox2DTest, ABoxUnderAnotherLayerTakesNoClickAndNoText)
{
    const auto box = AddBox(MakeTextBox2D());
    Click(400, 170);
    ASSERT_TRUE(box->IsActive());
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("a")));
    EXPECT_TRUE(HookedWindowEvent(EditingEvent("\xe3\x81\x8b")));

    const auto cover = eng::MakeLayer2D();
    scene->AddLayer(cover);
    Frame();  // laid over at the end of this frame
    // The cover's first frame: its events come before the box has seen the cover.
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("b")));
    EXPECT_FALSE(HookedWindowEvent(BackspaceEvent()));
    Frame();
    EXPECT_FALSE(box->IsActive());
    EXPECT_EQ(box->GetText(), u"aか");
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("b")));
    Click(400, 170);
    EXPECT_FALSE(box->IsActive());
    EXPECT_EQ(box->GetText(), u"aか");

    // A box of the cover, over this one, takes the click and the text.
    const auto coverBox = MakeTextBox2D();
    coverBox->SetPosition(kLeft, kTop);
    coverBox->SetSize(240, 30);
    coverBox->SetClickToEdit(true);
    cover->AddObject(coverBox);
    Frame();
    Click(400, 170);
    EXPECT_TRUE(coverBox->IsActive());
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("c")));
    EXPECT_EQ(coverBox->GetText(), u"c");
    EXPECT_EQ(box->GetText(), u"aか");

    cover->Dispose();
    Frame();
    Frame();
    EXPECT_FALSE(box->IsActive());  // the click under the cover was not the box's
    Click(400, 170);
    EXPECT_TRUE(box->IsActive());
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("d")));
    EXPECT_EQ(box->GetText(), u"aかd");
}

TEST_F(TextBox2DTest, ReleasedBoxTakesNoMoreText)
{
    const auto box = AddBox(MakeTextBox2D());
    Click(400, 170);
    box->Dispose();
    Frame();
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("a")));
    EXPECT_EQ(box->GetText(), u"");
}

TEST_F(TextBox2DTest, DrawsTextCompositionUnderlinesAndCaret)
{
    const auto method = std::make_shared<InputMethodSdl>(desktop);
    const auto box = AddBox(std::make_shared<TextBox2D>(method));
    method->SetEnabled(true);
    box->SetText(u"ab");
    // "日本語" with "本語" being converted.
    method->OnWindowEvent(EditingEvent("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 1, 2));
    Frame();

    const float line = box->GetLineHeight();
    EXPECT_GT(line, 0);
    EXPECT_EQ(Texts(), std::vector<std::u16string>{u"ab日本語"});

    // Three underlines after "ab" (thin, thick, thick), then the caret after "ab" (the cursor).
    const auto white = Rectangles(kWhite);
    ASSERT_EQ(white.size(), 4u);
    const float textEnd = kLeft + Width(u"ab");
    float x = textEnd;
    const std::u16string composition = u"日本語";
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const float thickness = k == 0 ? 1.0f : 2.0f;
        const float end = textEnd + Width(composition.substr(0, k + 1));
        EXPECT_FLOAT_EQ(white[k].positions[0].X, x);
        EXPECT_FLOAT_EQ(white[k].positions[0].Y, kTop + line - thickness);
        EXPECT_FLOAT_EQ(white[k].positions[2].X, end);
        EXPECT_FLOAT_EQ(white[k].positions[2].Y, kTop + line);
        x = end;
    }
    EXPECT_FLOAT_EQ(white[3].positions[0].X, textEnd);
    EXPECT_FLOAT_EQ(white[3].positions[2].Y, kTop + line);

    // The desktop's candidate window opens at the clause being converted.
    ASSERT_FALSE(desktop.areas.empty());
    EXPECT_FLOAT_EQ(desktop.areas.back().X, textEnd + Width(u"日"));
    EXPECT_FLOAT_EQ(desktop.areas.back().Y, kTop);
    EXPECT_FLOAT_EQ(desktop.areas.back().Height, line);
}

TEST_F(TextBox2DTest, CompositionIsShownAfterTheTextWhereverTheCursorIs)
{
    const auto method = std::make_shared<InputMethodSdl>(desktop);
    const auto box = AddBox(std::make_shared<TextBox2D>(method));
    method->SetEnabled(true);
    box->SetText(u"ab");
    method->SetCursor(0);
    method->OnWindowEvent(EditingEvent("\xe3\x81\x8b"));
    Frame();
    const auto white = Rectangles(kWhite);
    ASSERT_EQ(white.size(), 2u);
    EXPECT_FLOAT_EQ(white[0].positions[0].X, kLeft + Width(u"ab"));  // underline of "か"
    EXPECT_FLOAT_EQ(white[1].positions[0].X, kLeft);                  // caret at the cursor
}

TEST_F(TextBox2DTest, CaretBlinksEveryHalfSecond)
{
    const auto box = AddBox(MakeTextBox2D());
    box->GetInputMethod()->SetEnabled(true);
    // Frames of 1/64 s: the caret shows for 32 frames, then hides for 32. Looked at after 8, 24,
    // 40, 56 and 72 frames.
    std::vector<size_t> shown;
    for (int frames = 8; shown.size() < 5; frames = 16) {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
        shown.push_back(Rectangles(kWhite).size());
    }
    EXPECT_EQ(shown, (std::vector<size_t>{1, 1, 0, 0, 1}));
}

TEST_F(TextBox2DTest, MaskedBoxShowsOneMarkPerCharacter)
{
    const auto method = std::make_shared<InputMethodSdl>(desktop);
    const auto box = AddBox(std::make_shared<TextBox2D>(method));
    box->SetMasked(true);
    method->SetEnabled(true);
    box->SetText(u"p\U0001F600");
    method->OnWindowEvent(EditingEvent("\xe3\x81\x8b\xe3\x81\xaa"));
    Frame();
    EXPECT_EQ(Texts(), std::vector<std::u16string>{u"****"});
    EXPECT_EQ(box->GetText(), u"p\U0001F600");

    // The candidates would show what the composition becomes: a masked box lists none.
    layer->RemoveObject(box);
    const auto candidates = std::make_shared<CandidateInputMethod>(desktop);
    AddBox(std::make_shared<TextBox2D>(candidates))->SetMasked(true);
    Frame();
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TextBox2DTest, CandidateListShowsTheSelectionsPage)
{
    EXPECT_EQ(GetCandidateRows(6, 10).first, 4);
    EXPECT_EQ(GetCandidateRows(6, 10).end, 9);
    EXPECT_EQ(GetCandidateRows(9, 10).first, 8);
    EXPECT_EQ(GetCandidateRows(9, 10).end, 10);
    EXPECT_EQ(GetCandidateRows(-1, 0).end, 0);

    const auto method = std::make_shared<CandidateInputMethod>(desktop);
    AddBox(std::make_shared<TextBox2D>(method));
    Frame();
    const auto texts = Texts();
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"候補4", u"候補5", u"候補6", u"候補7", u"候補8"}));
    const auto selected = Rectangles({40, 40, 40, 150});
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(Rectangles({0, 0, 0, 150}).size(), 4u);

    method->selection = 9;
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"候補8", u"候補9"}));
}

}  // namespace
}  // namespace vrl::InputMethod::test
