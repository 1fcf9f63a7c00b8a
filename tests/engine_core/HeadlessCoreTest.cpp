/*
 * Runs the engine core without a window and checks what it would have drawn and played from the
 * records it keeps. The fixture writes small assets into a temporary folder, mounts that folder
 * and the system fonts, and builds a scene with one layer. A test then adds objects or immediate
 * draws to the layer, passes a frame through DrawFrame and compares the draw records with
 * positions and orders worked out by hand. Sounds, transitions and input are checked through the
 * core's other records and state. The last test does without the fixture, because it counts live
 * objects from before a core exists until after it is gone.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "StderrCapture.h"
#include "engine/core/impl/AssetFormats.h"

namespace eng::core {
namespace {

using test::LocalCore;
using test::SolidPng;
using test::TempFolder;

// Lets the description write itself through its own Write, so a test asset is made from field
// values rather than from a stored binary file.
template <typename T>
std::vector<uint8_t> AssetBytes(const T& value)
{
    RTS::BinaryWriter writer;
    value.Write(writer);
    return writer.Data();
}

// A headless core with a folder of small assets mounted.
class HeadlessCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core_.Ok());
        assets_.Write("Image/Red.png", SolidPng(4, 2, {255, 0, 0, 255}));
        FontDescription font;
        font.fontFile = u"ipag.ttf";
        font.size = 20;
        assets_.Write("Font/Text.aff", AssetBytes(font));
        // EffectsEmitAndEnd takes its expected counts from these numbers: three emissions of two
        // particles, each living four frames. Change them together with that test.
        EffectDescription sparks;
        sparks.emitFrames = 3;
        sparks.perEmission = 2;
        sparks.life = 4;
        sparks.speedMin = sparks.speedMax = 1;
        assets_.Write("Effect/Sparks.efk", AssetBytes(sparks));
        // The order matters, as the package test reads the elements by index: 0 has a picture, 1
        // has no picture bytes, and 2 has bytes that are no PNG.
        ImagePackageDescription layout;
        layout.elements.push_back({u"Background", {0, 0, 960, 540}, 0, 0, SolidPng(2, 2, {})});
        layout.elements.push_back({u"Story", {10, 20, 30, 40}, 1, 3, {}});
        layout.elements.push_back({u"Broken", {0, 0, 1, 1}, 0, 0, {1, 2, 3}});
        assets_.Write("UI/TitleUI.aip", AssetBytes(layout));
        assets_.Write("Sound/Beep.wav", test::SquareWav(0.1f));
        ASSERT_TRUE(core_->GetFile()->AddRootDirectory(ToUtf16(assets_.Path().string())));
        // The font descriptions name ipag.ttf without a folder, so the font folder has to be a
        // root of its own beside the assets.
        ASSERT_TRUE(core_->GetFile()->AddRootDirectory(ToUtf16(test::kSystemFontFolder)));
        scene_ = core_->GetObjectFactory()->CreateScene();
        layer_ = core_->GetObjectFactory()->CreateLayer2D();
        scene_->AddLayer(layer_);
    }
    // Gives up the fixture's own references while the core still lives; core_ is a member, so it
    // is destroyed only after this body has run.
    void TearDown() override
    {
        layer_->Release();
        scene_->Release();
    }

    // One frame as the engine front draws it.
    const std::vector<DrawRecord>& DrawFrame()
    {
        // The frame must be built between BeginFrame and the draw. The records are read after
        // EndFrame and hold this frame alone, so a test takes what it needs from them before it
        // draws the next one.
        core_->BeginFrame();
        test::BuildFrame(scene_, layer_);
        core_->DrawSceneToWindow(scene_);
        core_->FinishDrawing();
        core_->EndFrame();
        return core_->GetDraws();
    }

    // Declared before core_, and so destroyed after it: the mounted folder is there for as long as
    // the core is.
    TempFolder assets_;
    LocalCore core_;
    Scene* scene_ = nullptr;
    Layer2D* layer_ = nullptr;
};

TEST_F(HeadlessCoreTest, RecordsObjectsAndImmediateDrawsInPriorityOrder)
{
    auto* graphics = core_->GetGraphics();
    // Spelled in another case than the file written in SetUp, yet it has to be found.
    Texture2D* red = graphics->CreateTexture2D(u"image/red.PNG");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetSize().X, 4);

    TextureObject2D* sprite = core_->GetObjectFactory()->CreateTextureObject2D();
    sprite->SetTexture(red);
    sprite->SetPosition({100, 50});
    sprite->SetDrawingPriority(5);
    // Has no texture; its source rectangle alone gives the size, and it is recorded with an empty
    // texture name.
    TextureObject2D* dimmer = core_->GetObjectFactory()->CreateTextureObject2D();
    dimmer->SetSrc({0, 0, 960, 540});
    dimmer->SetColor({0, 0, 0, 128});
    TextObject2D* label = core_->GetObjectFactory()->CreateTextObject2D();
    Font* font = graphics->CreateFont(u"Font/Text.aff");
    ASSERT_NE(font, nullptr);
    label->SetFont(font);
    label->SetText(u"日本語");
    label->SetDrawingPriority(5);
    TextureObject2D* empty = core_->GetObjectFactory()->CreateTextureObject2D();  // draws nothing
    for (Object2D* object : std::initializer_list<Object2D*>{sprite, dimmer, label, empty}) {
        layer_->AddObject(object);
    }
    layer_->AddObject(sprite);  // a second add changes nothing
    const Vector2DF corners[3] = {{0, 0}, {10, 0}, {0, 10}};
    // Shares priority 5 with the sprite and the label, to show where an immediate draw goes among
    // equals.
    layer_->DrawTriangleAdditionally(corners, {}, corners, nullptr, AlphaBlend::Opacity, 5);
    layer_->DrawRectangleAdditionally({1, 2, 3, 4}, {}, {0, 0, 1, 1}, red, AlphaBlend::Add, -1);

    const auto& draws = DrawFrame();
    // Sprite, dimmer, label, triangle and rectangle; the object without texture or source adds no
    // record.
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[0].blend, AlphaBlend::Add);  // priority -1 first
    // Corner 2 is the one opposite corner 0: x 1 plus width 3 gives 4.
    EXPECT_EQ(draws[0].positions[2].X, 4);
    EXPECT_EQ(draws[1].texture, "");  // the dimmer, priority 0
    EXPECT_EQ(draws[1].positions[2].X, 960);
    EXPECT_EQ(draws[1].colors[0].A, 128);
    // Equal priorities: objects in the order added, then immediate draws.
    EXPECT_EQ(draws[2].texture, "image/red.PNG");  // the path it was first loaded by
    EXPECT_EQ(draws[2].positions[0].X, 100);
    // The sprite stands at y 50 and its picture is 2 pixels high.
    EXPECT_EQ(draws[2].positions[2].Y, 52);
    EXPECT_EQ(draws[3].kind, DrawRecord::Kind::Text);
    EXPECT_EQ(draws[3].text, u"日本語");
    EXPECT_EQ(draws[4].kind, DrawRecord::Kind::Triangle);

    // Immediate draws last one frame; a removed object is no longer drawn.
    layer_->RemoveObject(label);
    // Only the sprite and the dimmer are left to draw. The layer still counts three objects, since
    // the empty one belongs to it without drawing.
    EXPECT_EQ(DrawFrame().size(), 2u);
    EXPECT_EQ(layer_->GetObjectCount(), 3);

    const Vector2DI size = font->CalcTextureSize(u"ABCあいう", WritingDirection::Horizontal);
    EXPECT_GT(size.X, 60);
    EXPECT_GE(size.Y, 20);
    EXPECT_EQ(font->CalcTextureSize(u"", WritingDirection::Horizontal).X, 0);
    EXPECT_GT(font->CalcTextureSize(u"A\nB", WritingDirection::Horizontal).Y, size.Y);

    for (ReferenceObject* object : std::initializer_list<ReferenceObject*>{sprite, dimmer, label, empty, font, red}) {
        object->Release();
    }
}

// Kept quads go in where they are asked for; draws of few priorities and of many keep the order
// asked for within a priority.
TEST_F(HeadlessCoreTest, KeptSpritesAreDrawnWhereAskedAmongImmediateDraws)
{
    const Vector2DF uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto corners = [](float x) {
        return std::vector<Vector2DF>{{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
    };
    // Two quads laid end to end, four corners each, at x = 100 and x = 101. The x values serve as
    // names by which the order is recognised later.
    std::vector<Vector2DF> kept = corners(100);
    const std::vector<Vector2DF> second = corners(101);
    kept.insert(kept.end(), second.begin(), second.end());
    const std::vector<Color> colors(8, Color{});
    layer_->RetainSprites(kept.data(), colors.data(), 2, uvs, nullptr, AlphaBlend::Blend, 1);

    for (const int32_t priorities : {3, 20}) {
        // Immediate quads at x = 0, 1, ... at priorities cycling downwards from the highest; the
        // kept ones asked for after the first.
        for (int32_t i = 0; i < 2 * priorities; ++i) {
            // With 3 priorities the quads x = 0 to 5 get priorities 2, 1, 0, 2, 1, 0, so they are
            // asked for in an order that sorting has to change.
            layer_->DrawSpriteAdditionally(corners(static_cast<float>(i)).data(), colors.data(), uvs, nullptr,
                                           AlphaBlend::Blend, priorities - 1 - i % priorities);
            if (i == 0) {
                layer_->DrawRetainedSpritesAdditionally();
            }
        }
        const auto& draws = DrawFrame();
        // Two immediate quads for each priority and the two kept ones: 8 draws, then 42.
        ASSERT_EQ(draws.size(), static_cast<size_t>(2 * priorities + 2)) << priorities;
        std::vector<float> order;
        for (size_t i = 0; i < draws.size(); ++i) {
            if (i > 0) {
                EXPECT_LE(draws[i - 1].priority, draws[i].priority) << priorities;
            }
            if (draws[i].priority == 1) {
                order.push_back(draws[i].positions[0].X);
            }
        }
        // At priority 1: the kept ones, asked for after the first immediate quad, then the two
        // immediate ones of that priority, asked for later.
        const float one = static_cast<float>(priorities - 2);
        EXPECT_EQ(order, (std::vector<float>{100, 101, one, one + priorities})) << priorities;
    }
    EXPECT_TRUE(DrawFrame().empty());  // kept quads are drawn only in the frames that ask for them
}

TEST_F(HeadlessCoreTest, PlacesSpritesByCentreScaleAngleAndMirror)
{
    Texture2D* red = core_->GetGraphics()->CreateTexture2D(u"Image/Red.png");
    TextureObject2D* sprite = core_->GetObjectFactory()->CreateTextureObject2D();
    sprite->SetTexture(red);
    sprite->SetCenterPosition({2, 1});
    sprite->SetPosition({10, 10});
    sprite->SetScale({2, 2});
    sprite->SetAngle(90);
    layer_->AddObject(sprite);
    // The centre moves the top-left corner to (-2, -1), the scale makes it (-4, -2), the quarter
    // turn (2, -4), and the position (10, 10) brings it to (12, 6).
    auto corner = DrawFrame()[0].positions[0];
    EXPECT_NEAR(corner.X, 12, 1e-4);  // top-left (-2, -1) * 2 turned a quarter clockwise
    EXPECT_NEAR(corner.Y, 6, 1e-4);

    sprite->SetAngle(0);
    sprite->SetScale({1, 1});
    sprite->SetSrc({2, 0, 2, 2});
    sprite->SetTurnLR(true);
    const auto draw = DrawFrame()[0];
    // Mirroring leaves the corners in their left-to-right order: the distance is +2, the width of
    // the source rectangle, not -2.
    EXPECT_NEAR(draw.positions[1].X - draw.positions[0].X, 2, 1e-4);
    sprite->Release();
    red->Release();
}

TEST_F(HeadlessCoreTest, CachesResourcesByPathAndReportsMissingOnes)
{
    StderrCapture warnings;
    auto* graphics = core_->GetGraphics();
    Texture2D* first = graphics->CreateTexture2D(u"Image/Red.png");
    Texture2D* second = graphics->CreateTexture2D(u"IMAGE\\RED.png");
    ASSERT_NE(first, nullptr);
    // Compares the pointers, not the pixels: both spellings of the path, differing in case and
    // slash, must lead to one shared picture.
    EXPECT_EQ(first->GetPixels(), second->GetPixels());
    EXPECT_EQ(first->GetPixels()[0], 255);
    first->Release();
    second->Release();

    EXPECT_EQ(graphics->CreateTexture2D(u"Image/Missing.png"), nullptr);
    EXPECT_EQ(graphics->CreateFont(u"Image/Red.png"), nullptr);  // not a font description
    EXPECT_EQ(graphics->CreateEffect(u"Font/Text.aff"), nullptr);
    EXPECT_EQ(core_->GetSound()->CreateSoundSource(u"Image/Red.png", true), nullptr);
    EXPECT_EQ(graphics->CreateEmptyTexture2D(0, 10, TextureFormat::R8G8B8A8), nullptr);

    Texture2D* canvas = graphics->CreateEmptyTexture2D(3, 2, TextureFormat::R8G8B8A8);
    LockedRect locked;
    ASSERT_TRUE(canvas->Lock(locked));
    // A texture that is locked already refuses a second lock until Unlock.
    EXPECT_FALSE(canvas->Lock(locked));
    // Three pixels of four bytes each.
    EXPECT_EQ(locked.Pitch, 12);
    locked.Pixels[0] = 7;
    canvas->Unlock();
    EXPECT_EQ(canvas->GetPixels()[0], 7);
    canvas->Release();
    EXPECT_TRUE(warnings.Told("engine: no file")) << warnings.Said();
}

// A font file that FreeType refuses is reported with FreeType's reason, naming the font file.
TEST_F(HeadlessCoreTest, DamagedFontFileIsReportedWithItsCause)
{
    const auto font = std::filesystem::path(test::kSystemFontFolder) / "ipag.ttf";
    // The first 4096 bytes of a real font: it begins as a font file does but is cut short.
    std::ifstream in(font, std::ios::binary);
    std::vector<uint8_t> start(4096);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* cause;
    } cases[] = {
        {"Cut.ttf", start, "unknown file format"},
        {"Empty.ttf", {}, "the font file is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        assets_.Write(std::string("Font/") + c.file, c.bytes);
        FontDescription description;
        description.fontFile = u"Font/" + ToUtf16(c.file);
        assets_.Write(std::string("Font/") + c.file + ".aff", AssetBytes(description));
        // Captured anew for each case, so that one case's message cannot satisfy the checks of the
        // other.
        testing::internal::CaptureStderr();
        EXPECT_EQ(core_->GetGraphics()->CreateFont(u"Font/" + ToUtf16(c.file) + u".aff"), nullptr);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(std::string("Font/") + c.file), std::string::npos) << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
}

TEST_F(HeadlessCoreTest, ImagePackagesGiveTheirElements)
{
    StderrCapture warnings;
    ImagePackage* layout = core_->GetGraphics()->CreateImagePackage(u"UI/TitleUI.aip");
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->GetImageCount(), 3);
    EXPECT_EQ(layout->GetImageName(1), u"Story");
    EXPECT_EQ(layout->GetImageArea(1).Height, 40);
    EXPECT_EQ(layout->GetElementType(1), 1);
    EXPECT_EQ(layout->GetAdditionalElementType(1), 3);
    Texture2D* background = layout->GetImage(0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetSize().X, 2);
    // GetImage hands out a reference that the caller has to release, apart from the package's own.
    background->Release();
    EXPECT_EQ(layout->GetImage(1), nullptr);  // no picture
    EXPECT_EQ(layout->GetImage(2), nullptr);  // a damaged picture
    // One past the last element: an index out of range gives null here and an empty name below,
    // not a failure.
    EXPECT_EQ(layout->GetImage(3), nullptr);
    EXPECT_EQ(layout->GetImageName(-1), u"");
    layout->Release();
    EXPECT_TRUE(warnings.Told("is no PNG picture")) << warnings.Said();
}

TEST_F(HeadlessCoreTest, EffectsEmitAndEnd)
{
    Effect* effect = core_->GetGraphics()->CreateEffect(u"Effect/Sparks.efk");
    ASSERT_NE(effect, nullptr);
    EffectObject2D* player = core_->GetObjectFactory()->CreateEffectObject2D();
    EXPECT_EQ(player->Play(), -1);  // no effect yet
    player->SetEffect(effect);
    layer_->AddObject(player);
    EXPECT_EQ(player->Play(), 0);
    size_t most = 0;
    int frames = 0;
    // The limit of 100 ends the loop, and fails the count below, if the effect never stops.
    while (player->GetIsPlaying() && frames < 100) {
        player->OnDrawPass();
        most = std::max(most, DrawFrame().size());
        ++frames;
    }
    // Emissions on frames 0-2, two particles each, four frames of life.
    EXPECT_EQ(most, 6u);
    // The last emission comes on frame 2 and lives through frame 5; the pass after that, the
    // seventh, ends the play.
    EXPECT_EQ(frames, 7);

    player->Play();
    // One pass first, so that there are particles for StopRoot to leave alive. StopRoot ends the
    // emitting only, while Stop ends the whole play at once.
    player->OnDrawPass();
    player->StopRoot();
    player->OnDrawPass();
    EXPECT_TRUE(player->GetIsPlaying());  // emitted particles live on
    player->Stop();
    EXPECT_FALSE(player->GetIsPlaying());
    player->Release();
    effect->Release();
}

TEST_F(HeadlessCoreTest, SoundsPlayOnTheFrameClockAndAreRecorded)
{
    Sound* sound = core_->GetSound();
    SoundSource* beep = sound->CreateSoundSource(u"Sound/Beep.wav", true);
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(beep->GetLength(), 0.1f, 0.01f);
    const int32_t id = sound->Play(beep);
    beep->Release();  // the play keeps its samples
    // A refused play returns -1 but is recorded all the same, as is the fade of an id that names
    // no play.
    EXPECT_EQ(sound->Play(nullptr), -1);
    sound->FadeOut(-1, 1);
    EXPECT_TRUE(sound->IsPlaying(id));
    // Time passes for the sound by frames, not by waiting: seven of them outlast its 0.1 seconds.
    for (int i = 0; i < 7; ++i) {
        DrawFrame();
    }
    EXPECT_FALSE(sound->IsPlaying(id));
    const auto& records = core_->GetSounds();
    // In the order of the calls: the play, the refused play and the fade.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].path, "Sound/Beep.wav");
    EXPECT_EQ(records[1].id, -1);
    EXPECT_EQ(records[2].kind, SoundRecord::Kind::FadeOut);
}

TEST_F(HeadlessCoreTest, RecordsTransitionsAndInjectedInput)
{
    Transition* fade = core_->GetObjectFactory()->CreateTransition();
    const Vector2DF quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color half[4] = {{255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}};
    fade->DrawPreviousScene(quad, half, quad);
    EXPECT_FALSE(fade->GetIsSceneChanged());
    fade->ChangeScene();
    EXPECT_TRUE(fade->GetIsSceneChanged());
    core_->BeginFrame();
    core_->DrawSceneToWindowWithTransition(nullptr, scene_, fade);
    ASSERT_EQ(core_->GetTransitions().size(), 1u);
    EXPECT_TRUE(core_->GetTransitions()[0].hasPrevious);
    // Only DrawPreviousScene was called on the transition, so there is no next scene in the
    // record, although ChangeScene was called.
    EXPECT_FALSE(core_->GetTransitions()[0].hasNext);
    EXPECT_EQ(core_->GetTransitions()[0].previousAlpha, 128);
    fade->Release();

    core_->SetKey(Keys::Enter, true);
    core_->SetMousePosition({480, 270});
    // Injected keys and mouse positions are read after DoEvents, which takes them in as it would a
    // frame's input.
    EXPECT_TRUE(core_->DoEvents());
    EXPECT_EQ(core_->GetKeyboard()->GetKeyState(Keys::Enter), ButtonState::Push);
    EXPECT_EQ(core_->GetMouse()->GetPosition().X, 480);
    // 1/64 is exact in binary floating point, so the duration can be compared for equality.
    core_->SetFrameDuration(1.0f / 64);
    core_->EndFrame();
    EXPECT_EQ(core_->GetDeltaTime(), 1.0f / 64);
    core_->Close();
    EXPECT_FALSE(core_->DoEvents());
}

TEST(LiveObjectCountTest, CountsEveryCoreObject)
{
    // Counts are compared with this one, so objects alive elsewhere in the process do not matter.
    const int32_t before = LiveObjectCount();
    {
        LocalCore core;
        Layer2D* layer = core->GetObjectFactory()->CreateLayer2D();
        TextureObject2D* sprite = core->GetObjectFactory()->CreateTextureObject2D();
        layer->AddObject(sprite);
        // The layer, the sprite and one object that comes with the core itself.
        EXPECT_EQ(LiveObjectCount(), before + 3);
        sprite->Release();  // the layer still holds it
        EXPECT_EQ(LiveObjectCount(), before + 3);
        layer->Release();
        // The layer's last reference takes the layer away and with it the last hold on the sprite;
        // the core's own object remains until the block ends.
        EXPECT_EQ(LiveObjectCount(), before + 1);
    }
    EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace eng::core
