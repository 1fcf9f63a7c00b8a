// Draws through the real OpenGL renderer and reads the picture back. Runs without a display on
// SDL's offscreen driver (Mesa llvmpipe), or under Xvfb when SDL_VIDEODRIVER is set to x11.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "CoreTestSupport.h"
#include "StderrCapture.h"
#include "engine/core/impl/AssetFormats.h"
#include "engine/core/impl/Texture2DImpl.h"

namespace eng::core {
namespace {

using test::SolidPng;
using test::TempFolder;

struct Pixel {
    uint8_t r, g, b, a;
};

class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override
    {
        core_ = std::make_unique<test::LocalCore>(DeviceKind::Window);
        ASSERT_TRUE(core_->Ok());
        assets_.Write("Red.png", SolidPng(4, 2, {255, 0, 0, 255}));
        FontDescription font;
        font.fontFile = u"ipag.ttf";
        font.size = 48;
        RTS::BinaryWriter writer;
        font.Write(writer);
        assets_.Write("Japanese.aff", writer.Data());
        auto* files = (*core_)->GetFile();
        ASSERT_TRUE(files->AddRootDirectory(ToUtf16(assets_.Path().string())));
        ASSERT_TRUE(files->AddRootDirectory(ToUtf16(test::kSystemFontFolder)));
        factory_ = (*core_)->GetObjectFactory();
        scene_ = factory_->CreateScene();
        layer_ = factory_->CreateLayer2D();
        scene_->AddLayer(layer_);
        red_ = (*core_)->GetGraphics()->CreateTexture2D(u"Red.png");
        ASSERT_NE(red_, nullptr);
    }
    void TearDown() override
    {
        for (ReferenceObject* object : owned_) {
            object->Release();
        }
        if (red_ != nullptr) {
            red_->Release();
        }
        if (layer_ != nullptr) {
            layer_->Release();
            scene_->Release();
        }
        core_.reset();
    }

    template <typename T>
    T* Own(T* object)
    {
        owned_.push_back(object);
        return object;
    }
    TextureObject2D* Sprite(Vector2DF position)
    {
        auto* sprite = Own(factory_->CreateTextureObject2D());
        sprite->SetTexture(red_);
        sprite->SetPosition(position);
        sprite->SetScale({10, 10});
        layer_->AddObject(sprite);
        return sprite;
    }
    // A texture of the given pixels, row by row.
    Texture2D* Picture(int32_t width, int32_t height, const std::vector<Color>& pixels)
    {
        Texture2D* texture = Own((*core_)->GetGraphics()->CreateEmptyTexture2D(width, height, TextureFormat::R8G8B8A8));
        LockedRect locked;
        EXPECT_TRUE(texture->Lock(locked));
        for (size_t i = 0; i < pixels.size(); ++i) {
            const Color c = pixels[i];
            std::copy_n(&c.R, 4, locked.Pixels + 4 * i);
        }
        texture->Unlock();
        return texture;
    }
    TextureObject2D* Sprite(Texture2D* texture, Vector2DF position, float scale)
    {
        auto* sprite = Own(factory_->CreateTextureObject2D());
        sprite->SetTexture(texture);
        sprite->SetPosition(position);
        sprite->SetScale({scale, scale});
        layer_->AddObject(sprite);
        return sprite;
    }
    void DrawFrame(Transition* fade = nullptr, bool capture = true)
    {
        (*core_)->DoEvents();
        (*core_)->BeginFrame();
        test::BuildFrame(scene_, layer_);
        if (fade != nullptr) {
            (*core_)->DrawSceneToWindowWithTransition(nullptr, scene_, fade);
        } else {
            (*core_)->DrawSceneToWindow(scene_);
        }
        if (capture) {
            picture_ = (*core_)->CaptureScreen();
        }
        (*core_)->FinishDrawing();
        (*core_)->EndFrame();
    }
    Pixel At(int x, int y) const
    {
        const uint8_t* p = picture_.data() + (static_cast<size_t>(y) * kScreenWidth + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    int BrightPixels(int x, int y, int width, int height) const
    {
        int bright = 0;
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                bright += At(column, row).r > 128 ? 1 : 0;
            }
        }
        return bright;
    }

    std::unique_ptr<test::LocalCore> core_;
    TempFolder assets_;
    ObjectFactory* factory_ = nullptr;
    Scene* scene_ = nullptr;
    Layer2D* layer_ = nullptr;
    Texture2D* red_ = nullptr;
    std::vector<ReferenceObject*> owned_;
    std::vector<uint8_t> picture_;
};

TEST_F(GlRendererTest, DrawsSpritesJapaneseTextAndMaterials)
{
    Sprite({100, 100});

    auto* text = Own(factory_->CreateTextObject2D());
    Font* font = Own((*core_)->GetGraphics()->CreateFont(u"Japanese.aff"));
    ASSERT_NE(font, nullptr);
    text->SetFont(font);
    text->SetText(u"日本語");
    text->SetPosition({300, 300});
    layer_->AddObject(text);

    Shader2D* shader = Own((*core_)->GetGraphics()->CreateShader2D(
        u"in vec2 v_texCoord;\nin vec4 v_color;\nuniform sampler2D u_image;\nuniform vec2 u_scale;\n"
        u"out vec4 fragColor;\n"
        u"void main() { fragColor = texture(u_image, v_texCoord) * vec4(u_scale.x, 1.0, 1.0, 1.0) + vec4(0.0, u_scale.y, 0.0, 0.0); }\n"));
    ASSERT_NE(shader, nullptr);
    Material2D* material = Own((*core_)->GetGraphics()->CreateMaterial2D(shader));
    material->SetTexture2D(u"u_image", red_);
    material->SetTextureFilterType(u"u_image", TextureFilterType::Nearest);
    material->SetVector2DF(u"u_scale", {0.5f, 1.0f});
    const Vector2DF corners[4] = {{600, 100}, {700, 100}, {700, 200}, {600, 200}};
    const Vector2DF uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color white[4] = {{}, {}, {}, {}};
    layer_->DrawSpriteWithMaterialAdditionally(corners, white, uvs, material, AlphaBlend::Blend, 0);

    DrawFrame();
    ASSERT_EQ(picture_.size(), static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    const Pixel sprite = At(120, 110);
    EXPECT_EQ(sprite.r, 255);
    EXPECT_EQ(sprite.g, 0);
    EXPECT_EQ(At(99, 99).r, 0);
    EXPECT_EQ(At(141, 110).r, 0);  // 4 pixels wide, scaled 10 times

    // The three characters cover a fair part of their box and nothing outside it.
    const int inText = BrightPixels(300, 300, 150, 60);
    EXPECT_GT(inText, 1500);
    EXPECT_EQ(BrightPixels(300, 370, 150, 30), 0);

    const Pixel shaded = At(650, 150);
    EXPECT_NEAR(shaded.r, 128, 2);
    EXPECT_EQ(shaded.g, 255);

    // A shader that does not compile gives no shader, and says why.
    StderrCapture warnings;
    EXPECT_EQ((*core_)->GetGraphics()->CreateShader2D(u"void main() { broken"), nullptr);
    EXPECT_TRUE(warnings.Told("a 2D shader does not compile")) << warnings.Said();
}

// Sprites whose textures alternate overlap in the order they were added, all from one draw call;
// each shows only its own texture up to its edges, though the textures sit side by side.
TEST_F(GlRendererTest, InterleavedTexturesKeepTheirOrderInOneDrawCall)
{
    const Color red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    Texture2D* redGreen = Picture(2, 1, {red, green});
    Texture2D* blueTexture = Picture(2, 2, {blue, blue, blue, blue});
    // 40 pixels wide, 35 apart: each one hides the last 5 columns of the one before.
    for (int i = 0; i < 4; ++i) {
        Sprite(i % 2 == 0 ? redGreen : blueTexture, {100.0f + 35 * i, 100}, 20);
    }
    DrawFrame();
    EXPECT_EQ((*core_)->GetDrawCalls(), 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Pixel left = At(101 + 35 * i, 110);
        const Pixel right = At(134 + 35 * i, 110);
        if (i % 2 == 0) {
            EXPECT_EQ(left.r, 255);
            EXPECT_EQ(left.g, 0);
            EXPECT_EQ(right.g, 255);
            EXPECT_EQ(right.b, 0);  // nothing of the texture beside it
        } else {
            EXPECT_EQ(left.b, 255);
            EXPECT_EQ(right.b, 255);
        }
        if (i < 3) {
            EXPECT_EQ(At(137 + 35 * i, 110).b, i % 2 == 0 ? 255 : 0);  // the next one on top
        }
    }
}

// When the atlas pages are full they are drawn from and filled anew within the frame.
TEST_F(GlRendererTest, MoreSmallTexturesThanTheAtlasHoldsStillDraw)
{
    const int32_t side = GlRenderer::kAtlasMaxSide;
    const int32_t perPage = (GlRenderer::kAtlasPageSide / side) * (GlRenderer::kAtlasPageSide / side);
    const int32_t count = perPage * GlRenderer::kAtlasMaxPages + 2;
    for (int32_t i = 0; i < count; ++i) {
        const auto shade = static_cast<uint8_t>(i % 200 + 50);
        Texture2D* texture = Picture(side, side, std::vector<Color>(side * side, Color{shade, 0, 0, 255}));
        Sprite(texture, {static_cast<float>(i % 30) * 30, static_cast<float>(i / 30) * 30}, 0.1f);
    }
    DrawFrame();
    for (int32_t i : {0, count / 2, count - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(i % 30 * 30 + 10, i / 30 * 30 + 10).r, i % 200 + 50);
    }
}

// Once a scene is gone its small textures' atlas pages go back to the driver, and what is still
// shown is placed on new pages in the next frame.
TEST_F(GlRendererTest, ReleasingWhatIsUnusedGivesTheAtlasPagesBackAndTheNextFrameRefillsThem)
{
    Sprite({100, 100});
    auto* recorder = (*core_)->GetRecorder();
    recorder->SetRecordingRuns(true);
    DrawFrame();
    ASSERT_EQ(recorder->GetDrawnRuns().size(), 1u);
    const uint32_t page = recorder->GetDrawnRuns()[0].texture;
    ASSERT_TRUE(glIsTexture(page));

    (*core_)->ReleaseUnusedResources();
    EXPECT_FALSE(glIsTexture(page));
    DrawFrame();
    ASSERT_EQ(recorder->GetDrawnRuns().size(), 1u);
    EXPECT_TRUE(glIsTexture(recorder->GetDrawnRuns()[0].texture));
    EXPECT_EQ(At(110, 105).r, 255);
    EXPECT_EQ(At(110, 105).g, 0);
}

// A large picture read from a file is kept once, by the driver, and read back from there when the
// game asks for its pixels; new pixels locked in are drawn.
TEST_F(GlRendererTest, ALargePictureFromAFileKeepsItsPixelsInTheDriverAndReadsThemBack)
{
    const int32_t wide = GlRenderer::kAtlasMaxSide + 1;
    assets_.Write("Wide.png", SolidPng(wide, 2, {0, 0, 255, 255}));
    Texture2D* picture = Own((*core_)->GetGraphics()->CreateTexture2D(u"Wide.png"));
    ASSERT_NE(picture, nullptr);
    Sprite(picture, {100, 100}, 1);
    DrawFrame();
    EXPECT_EQ(DataOf(picture)->pixels.capacity(), 0u);
    EXPECT_EQ(At(300, 100).b, 255);
    const uint8_t* pixels = picture->GetPixels();
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[4 * (wide * 2 - 1) + 2], 255);

    LockedRect locked;
    ASSERT_TRUE(picture->Lock(locked));
    for (int32_t i = 0; i < wide * 2; ++i) {
        locked.Pixels[4 * i] = 255;  // blue becomes magenta
    }
    picture->Unlock();
    DrawFrame();
    EXPECT_EQ(At(300, 100).r, 255);
    EXPECT_EQ(At(300, 100).b, 255);
}

// A picture too large for the atlas, prepared ahead, is drawn from what was uploaded then, and its
// texture leaves the driver with the picture's last reference. Small ones wait for their first draw,
// which places them on an atlas page.
TEST_F(GlRendererTest, APreparedLargePictureIsDrawnFromItsEarlyUploadAndFreedWithIt)
{
    Graphics* graphics = (*core_)->GetGraphics();
    const int32_t wide = GlRenderer::kAtlasMaxSide + 1;
    Texture2D* large = graphics->CreateEmptyTexture2D(wide, 2, TextureFormat::R8G8B8A8);
    LockedRect locked;
    ASSERT_TRUE(large->Lock(locked));
    for (int32_t i = 0; i < wide * 2; ++i) {
        const uint8_t red[4] = {255, 0, 0, 255};
        std::copy_n(red, 4, locked.Pixels + 4 * i);
    }
    large->Unlock();
    Texture2D* small = Picture(2, 2, std::vector<Color>(4, Color{0, 255, 0, 255}));
    graphics->PrepareTexture2D(large);
    graphics->PrepareTexture2D(small);
    const uint32_t uploaded = DataOf(large)->glName;
    ASSERT_NE(uploaded, 0u);
    EXPECT_FALSE(DataOf(large)->dirty);
    EXPECT_EQ(DataOf(small)->glName, 0u);
    EXPECT_EQ(DataOf(small)->atlasFilling, 0u);

    TextureObject2D* sprite = Sprite(large, {100, 100}, 1);
    auto* recorder = (*core_)->GetRecorder();
    recorder->SetRecordingRuns(true);
    DrawFrame();
    ASSERT_EQ(recorder->GetDrawnRuns().size(), 1u);
    EXPECT_EQ(recorder->GetDrawnRuns()[0].texture, uploaded);
    EXPECT_EQ(DataOf(large)->glName, uploaded);
    EXPECT_EQ(At(300, 100).r, 255);

    ASSERT_TRUE(glIsTexture(uploaded));
    sprite->SetTexture(nullptr);
    large->Release();
    DrawFrame();
    DrawFrame();  // the layer keeps its last frame's drawing to fill anew
    EXPECT_FALSE(glIsTexture(uploaded));
}

// Preparing a large picture already shown, whose pixels changed since, leaves their upload to the
// next frame, which therefore is shown again rather than left out as unchanged.
TEST_F(GlRendererTest, PreparingAShownPictureLeavesItsNewPixelsToTheNextFrame)
{
    const int32_t wide = GlRenderer::kAtlasMaxSide + 1;
    Texture2D* large = Picture(wide, 2, std::vector<Color>(wide * 2, Color{255, 0, 0, 255}));
    Sprite(large, {100, 100}, 1);
    DrawFrame(nullptr, false);
    const int64_t shown = (*core_)->GetShownFrames();
    LockedRect locked;
    ASSERT_TRUE(large->Lock(locked));
    for (int32_t i = 0; i < wide * 2; ++i) {
        locked.Pixels[4 * i + 1] = 255;  // red becomes yellow
    }
    large->Unlock();
    (*core_)->GetGraphics()->PrepareTexture2D(large);
    DrawFrame(nullptr, false);
    EXPECT_EQ((*core_)->GetShownFrames(), shown + 1);
}

TEST_F(GlRendererTest, FadesTheSceneAndShowsLayersThroughCameras)
{
    Sprite({100, 100});
    auto* fade = Own(factory_->CreateTransition());
    const Vector2DF quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color half[4] = {{255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}};
    fade->DrawPreviousScene(quad, half, quad);
    DrawFrame(fade);
    EXPECT_NEAR(At(120, 110).r, 128, 2);

    auto* camera = Own(factory_->CreateCameraObject2D());
    camera->SetSrc({0, 0, 480, 270});
    camera->SetDst({0, 0, 960, 540});
    layer_->AddObject(camera);
    DrawFrame();
    EXPECT_EQ(At(220, 210).r, 255);  // the sprite at twice its size and position
    EXPECT_EQ(At(190, 190).r, 0);
}

// Asked to, the renderer keeps the quads it sent the driver, with the camera they went through and
// their texture's place on its atlas page.
TEST_F(GlRendererTest, RecordsTheRunsItSendsTheDriverWhenAsked)
{
    Sprite({100, 100});
    auto* camera = Own(factory_->CreateCameraObject2D());
    camera->SetSrc({0, 0, 480, 270});
    camera->SetDst({0, 0, 960, 540});
    layer_->AddObject(camera);
    auto* recorder = (*core_)->GetRecorder();
    DrawFrame();
    EXPECT_TRUE(recorder->GetDrawnRuns().empty());

    recorder->SetRecordingRuns(true);
    DrawFrame();
    const auto& runs = recorder->GetDrawnRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NE(runs[0].texture, 0u);
    EXPECT_EQ(runs[0].quads, 1);
    EXPECT_EQ(runs[0].source.Width, 480);
    EXPECT_EQ(runs[0].destination.Width, 960);
    const auto& vertices = recorder->GetDrawnVertices();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].position.X, 100);
    EXPECT_EQ(vertices[2].position.X, 140);
    EXPECT_EQ(vertices[2].position.Y, 120);
    const float page = GlRenderer::kAtlasPageSide;
    EXPECT_FLOAT_EQ(vertices[2].uv.X - vertices[0].uv.X, 4 / page);
    EXPECT_FLOAT_EQ(vertices[2].uv.Y - vertices[0].uv.Y, 2 / page);
}

// A frame that would show the picture the window holds is neither drawn nor shown again. A moved
// sprite, new pixels in a texture, a fade's step and an uncovered window are; a left-out frame
// captured still gives its picture.
TEST_F(GlRendererTest, OnlyAFrameWhosePictureChangesIsShownAgain)
{
    TextureObject2D* sprite = Sprite({100, 100});
    DrawFrame(nullptr, false);
    int64_t shown = (*core_)->GetShownFrames();
    const auto expectShown = [&](bool again, const char* what) {
        shown += again ? 1 : 0;
        EXPECT_EQ((*core_)->GetShownFrames(), shown) << what;
    };
    DrawFrame(nullptr, false);
    expectShown(false, "the same picture");
    sprite->SetPosition({200, 100});
    DrawFrame(nullptr, false);
    expectShown(true, "a sprite moved");
    LockedRect locked;
    ASSERT_TRUE(red_->Lock(locked));
    for (int32_t i = 0; i < 8; ++i) {
        locked.Pixels[i * 4 + 1] = 255;  // red becomes yellow
    }
    red_->Unlock();
    DrawFrame(nullptr, false);
    expectShown(true, "the texture's pixels changed");
    DrawFrame(nullptr, false);
    expectShown(false, "the new pixels shown already");

    auto* fade = Own(factory_->CreateTransition());
    const Vector2DF quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::pair<uint8_t, bool> steps[] = {{128, true}, {128, false}, {64, true}};
    for (const auto& [alpha, again] : steps) {
        const Color color{255, 255, 255, alpha};
        const Color colors[4] = {color, color, color, color};
        fade->DrawPreviousScene(quad, colors, quad);
        DrawFrame(fade, false);
        expectShown(again, "a fade's step");
    }

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID((*core_)->Renderer()->Window());
    SDL_PushEvent(&exposed);
    DrawFrame(nullptr, false);
    expectShown(true, "the window was uncovered");
    DrawFrame(nullptr, false);
    expectShown(false, "nothing changed since");
    picture_ = (*core_)->CaptureScreen();
    EXPECT_EQ(At(220, 110).r, 255);
    EXPECT_EQ(At(220, 110).g, 255);
    EXPECT_EQ(At(120, 110).r, 0);
}

// A frame of the same scene draws again only the boxes where it differs from the one before, over
// the picture it keeps: each step's picture is the one the whole frame draws, and a flake that moved
// far is drawn in two boxes, its old place and its new, each with the draw calls of a whole frame.
TEST_F(GlRendererTest, AFrameDrawnOnlyWhereItChangedShowsWhatTheWholeFrameShows)
{
    const Color blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    Sprite(Picture(2, 2, {blue, blue, blue, blue}), {0, 0}, 480)->SetDrawingPriority(-1);  // the background
    TextureObject2D* flake = Sprite({100, 100});
    TextureObject2D* other = Sprite({300, 300});
    auto* text = Own(factory_->CreateTextObject2D());
    Font* font = Own((*core_)->GetGraphics()->CreateFont(u"Japanese.aff"));
    text->SetFont(font);
    text->SetText(u"雪");
    text->SetPosition({600, 50});
    layer_->AddObject(text);
    DrawFrame();

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a flake fell",
         [&] {
             flake->SetPosition({100, 103});
         }},
        {"a flake moved far",
         [&] {
             flake->SetPosition({800, 400});
         }},
        {"a flake turned", [&] { other->SetAngle(30); }},
        {"a flake went below the picture",
         [&] {
             other->SetPosition({300, 600});
         }},
        {"a flake came",
         [&] {
             Sprite(Picture(1, 1, {green}), {50, 500}, 8);
         }},
        {"a flake went", [&] { flake->SetIsDrawn(false); }},
        {"a text changed", [&] { text->SetText(u"雨"); }},
        {"nothing changed", [] {}},
    };
    for (const auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        DrawFrame();
        const std::vector<uint8_t> drawn = picture_;
        const int32_t calls = (*core_)->Renderer()->DrawCallsLastFrame();
        (*core_)->SetRedrawingUnchanged(true);
        DrawFrame();
        (*core_)->SetRedrawingUnchanged(false);
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            differing += std::equal(&drawn[i], &drawn[i] + 4, &picture_[i]) ? 0 : 1;
        EXPECT_EQ(differing, 0u) << "pixels that differ from the whole frame's";
        if (std::string(what) == "a flake moved far") {
            EXPECT_EQ(calls, 2 * (*core_)->Renderer()->DrawCallsLastFrame()) << "drawn in its two boxes";
        }
    }
}

// Asked to show one frame in three, the core leaves out the two between even when their picture
// changes, but never a frame that brings the driver new pixels.
TEST_F(GlRendererTest, ShowsOneFrameInSoManyWhenAskedButEveryNewTexture)
{
    TextureObject2D* sprite = Sprite({100, 100});
    DrawFrame(nullptr, false);
    (*core_)->GetRecorder()->SetFramesPerShow(3);
    const int64_t before = (*core_)->GetShownFrames();
    for (int32_t frame = 1; frame <= 6; ++frame) {
        sprite->SetPosition({100.0f + static_cast<float>(frame), 100});
        DrawFrame(nullptr, false);
    }
    EXPECT_EQ((*core_)->GetShownFrames(), before + 2);
    LockedRect locked;
    ASSERT_TRUE(red_->Lock(locked));
    locked.Pixels[1] = 255;
    red_->Unlock();
    DrawFrame(nullptr, false);
    EXPECT_EQ((*core_)->GetShownFrames(), before + 3) << "the texture's new pixels";
}

// A window that nobody watches shows no frame, not even one that brings new pixels, while a capture
// still draws its frame as it stands: the sprite where it went, in its new pixels.
TEST_F(GlRendererTest, ShowsNothingWhenAskedForNoFrameButACaptureDrawsItsFrame)
{
    TextureObject2D* sprite = Sprite({100, 100});
    DrawFrame(nullptr, false);
    (*core_)->GetRecorder()->SetFramesPerShow(0);
    const int64_t before = (*core_)->GetShownFrames();
    for (int32_t frame = 1; frame <= 6; ++frame) {
        sprite->SetPosition({100.0f + 10.0f * static_cast<float>(frame), 100});
        DrawFrame(nullptr, false);
    }
    LockedRect locked;
    ASSERT_TRUE(red_->Lock(locked));
    for (int32_t i = 0; i < 8; ++i) {
        locked.Pixels[i * 4 + 1] = 255;  // red becomes yellow
    }
    red_->Unlock();
    DrawFrame(nullptr, false);
    EXPECT_EQ((*core_)->GetShownFrames(), before);
    DrawFrame();
    EXPECT_EQ((*core_)->GetShownFrames(), before);
    EXPECT_EQ(At(165, 105).r, 255) << "the sprite where it went";
    EXPECT_EQ(At(165, 105).g, 255) << "the texture's new pixels";
    EXPECT_EQ(At(105, 105).r, 0) << "the sprite where it was";
}

TEST_F(GlRendererTest, TexturesOutliveTheirRendererAndDrawInTheNextOne)
{
    Sprite({100, 100});
    DrawFrame();
    (*core_)->Terminate();
    CoreOptions options;
    options.waitVSync = 0;
    ASSERT_TRUE((*core_)->Initialize(u"again", kScreenWidth, kScreenHeight, options));
    DrawFrame();
    EXPECT_EQ(At(120, 110).r, 255);
    EXPECT_EQ(At(120, 110).g, 0);
}

TEST_F(GlRendererTest, MapsWindowPositionsToTheLetterboxedPicture)
{
    GlRenderer* renderer = (*core_)->Renderer();
    SDL_SetWindowSize(renderer->Window(), 1920, 1080);
    Vector2DF p = renderer->WindowToPicture({960, 540});
    EXPECT_FLOAT_EQ(p.X, 480);
    EXPECT_FLOAT_EQ(p.Y, 270);
    SDL_SetWindowSize(renderer->Window(), 1000, 540);  // bars of 20 pixels left and right
    p = renderer->WindowToPicture({20, 0});
    EXPECT_FLOAT_EQ(p.X, 0);
    p = renderer->PictureToWindow({960, 540});
    EXPECT_FLOAT_EQ(p.X, 980);
    EXPECT_FLOAT_EQ(p.Y, 540);
}

}  // namespace
}  // namespace eng::core
