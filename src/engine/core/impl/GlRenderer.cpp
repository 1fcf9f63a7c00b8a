/*
 * Draws scenes with OpenGL 3.3 into a picture of fixed size and shows it, scaled to fit, in an SDL
 * window. Draw items become quads queued in vertices_ and batches_; DrawPending uploads the queue
 * and draws it through the layer's cameras, so cameras_ and linear_ must be set before quads are
 * added. Small textures share atlas pages, while larger ones and those of materials have a GL
 * texture of their own. A frame goes from BeginFrame, or RedrawScene alone, to Present. GL names
 * kept in textures and shaders count only for the renderer whose generation_ they carry.
 */
#include "engine/core/impl/GlRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/VideoDriver.h"
#include "engine/core/impl/GpuNames.h"

namespace eng::core {

namespace {

// Materials' shaders read v_texCoord and v_color.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_bounds;
uniform vec4 u_transform;
out vec2 v_texCoord;
out vec4 v_color;
flat out vec4 v_bounds;
void main()
{
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
    v_bounds = a_bounds;
}
)";

// The bounds lie half a texel inside the source, so clamping to them keeps linear filtering from
// blending in whatever lies beside it on an atlas page.
const char* const kSpriteShader = R"(#version 330 core
in vec2 v_texCoord;
in vec4 v_color;
flat in vec4 v_bounds;
uniform sampler2D u_texture;
out vec4 fragColor;
void main()
{
    fragColor = texture(u_texture, clamp(v_texCoord, v_bounds.xy, v_bounds.zw)) * v_color;
}
)";

// The compiler's or linker's message of a shader or program.
template <typename Get>
std::string InfoLog(Get get, uint32_t name)
{
    // Zeroed, so that a driver with nothing to say gives an empty string. A message longer than
    // 2047 characters is cut.
    char text[2048] = {};
    get(name, sizeof text, nullptr, text);
    return text;
}

// Gives 0 on failure, with the driver's message in `log`; otherwise the caller owns the shader.
uint32_t CompileStage(GLenum stage, const char* source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = InfoLog(glGetShaderInfoLog, shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The vertex stage stays the caller's: the one compiled for sprites is linked again into the
// programs of materials. Gives 0, with the message in `log`, when compiling or linking fails.
uint32_t LinkProgram(uint32_t vertex, const char* fragmentSource, std::string& log)
{
    const uint32_t fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (fragment == 0) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; the driver frees it together with the
    // program.
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log = InfoLog(glGetProgramInfoLog, program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Longest wait for the frame before: a driver that never signals must not stop the game.
constexpr uint64_t kFrameWaitNs = 1'000'000'000;

// Numbers the renderers from 1. A texture or shader stamped with another number holds names from
// another context.
uint32_t g_renderers = 0;
uint32_t g_atlasFillings = 0;  // never 0, so that no texture counts as placed before it is

void DeleteTexture(uint32_t name)
{
    glDeleteTextures(1, &name);
}

// `pixels` must have room for width * height * 4 bytes. Rows of four-byte pixels need no padding
// at OpenGL's default pack alignment of 4. The texture stays bound afterwards.
void ReadTexture(uint32_t name, uint8_t* pixels)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void DeleteProgram(uint32_t name)
{
    glDeleteProgram(name);
}

// SDL would look for a Wayland display that cannot be found, which only adds libwayland's
// complaint; told to try its other drivers, it goes on as it would after that look.
bool StartVideo(const std::string& requested)
{
    std::vector<std::string> available;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        available.emplace_back(SDL_GetVideoDriver(i));
    }
    const std::string drivers = DriversToTry(available, requested, WaylandEnvironment::OfThisProcess());
    if (!drivers.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0;
    if (!drivers.empty()) {
        // Open reads this hint as the driver the user asked for, so our own list must not stay
        // behind and pass for a request the next time.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    return started;
}

}  // namespace

// Gives null, after a message on standard error, when a step fails. The steps depend on each
// other: video, window, context, then the GL objects.
std::unique_ptr<GlRenderer> GlRenderer::Open(const std::string& title, int32_t width, int32_t height, const CoreOptions& options)
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string requested = hint != nullptr ? hint : "";
    if (!StartVideo(requested)) {
        std::fprintf(stderr, "engine: cannot start the video: %s\n", SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!VideoDriverShowsWindows(driver != nullptr ? driver : "", requested)) {
        std::fprintf(stderr,
                     "engine: no display to show the window on; start the game in a desktop session, "
                     "set DISPLAY or WAYLAND_DISPLAY to one, or run it on a virtual screen that nobody "
                     "sees: xvfb-run -a scripts/play in the repository, xvfb-run -a isodefence once "
                     "installed (xvfb-run is in Debian's package xvfb)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // From here on the destructor undoes what was done, so the failures below simply return; the
    // one above had no object yet and had to quit the subsystems itself.
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    renderer->generation_ = ++g_renderers;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (options.isFullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    renderer->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (renderer->window_ == nullptr) {
        std::fprintf(stderr, "engine: cannot open the window: %s\n", SDL_GetError());
        return nullptr;
    }
    renderer->windowWatch_ = X11WindowWatch::Start(renderer->window_);
    renderer->context_ = SDL_GL_CreateContext(renderer->window_);
    if (renderer->context_ == nullptr) {
        std::fprintf(stderr, "engine: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    // The interval belongs to the current context, so this has to follow its creation.
    SDL_GL_SetSwapInterval(options.waitVSync != 0 ? 1 : 0);
    if (!renderer->CreateObjects()) {
        return nullptr;
    }
    SetGpuDeleters({DeleteTexture, DeleteProgram, ReadTexture, renderer->generation_});
    return renderer;
}

bool GlRenderer::CreateObjects()
{
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array is bound first because it records the index buffer and the attribute layout
    // set below. Each glVertexAttribPointer also takes the array buffer bound at that moment.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, bounds)));
    for (int linear = 0; linear < 2; ++linear) {
        for (int clamp = 0; clamp < 2; ++clamp) {
            // Indexed as [linear][clamp]. The textures set no filter of their own, and OpenGL's
            // default one expects mipmaps, which they lack; without a sampler bound they would not
            // be complete enough to sample.
            GLuint& sampler = samplers_[linear][clamp];
            glGenSamplers(1, &sampler);
            const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
            const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        }
    }
    atlasFilling_ = ++g_atlasFillings;
    // Stands in where a draw has no texture: the shader multiplies by 1 in each channel, so the
    // draw's own colours come out unchanged.
    white_ = std::make_shared<TextureData>(1, 1, "");
    std::fill(white_->pixels.begin(), white_->pixels.end(), 255);
    return true;
}

// The sprite shader is built for the first draw that needs it, or once the window shows its
// first frame, which draws nothing yet: the driver's compiler takes a good while to start.
bool GlRenderer::BuildSpriteShader()
{
    // Three states: built, failed, or not tried yet. A failure is remembered, so the compiler runs
    // and the message appears only once.
    if (program_ != 0 || shaderFailed_) {
        return !shaderFailed_;
    }
    std::string log;
    vertexShader_ = CompileStage(GL_VERTEX_SHADER, kVertexShader, log);
    program_ = vertexShader_ != 0 ? LinkProgram(vertexShader_, kSpriteShader, log) : 0;
    if (program_ == 0) {
        std::fprintf(stderr, "engine: the sprite shader does not build: %s\n", log.c_str());
        shaderFailed_ = true;
        return false;
    }
    transformLocation_ = glGetUniformLocation(program_, "u_transform");
    glUseProgram(program_);
    // The program keeps this value, so sprite draws need only bind their texture on unit 0.
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    return true;
}

// A driver may build its code for a shader only when the shader first draws. One clear pixel
// drawn once the first frame is shown keeps that wait out of the frames that follow, where it
// would make a starting fade jump.
void GlRenderer::WarmUp()
{
    BindPipeline();
    cameras_.assign(1, {RectI{0, 0, kScreenWidth, kScreenHeight}, RectI{0, 0, kScreenWidth, kScreenHeight}});
    const Vector2DF corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color clear[4] = {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}, Color{0, 0, 0, 0}, Color{0, 0, 0, 0}};
    // With alpha 0 the blend gives 0 * 0 + old * 1, so the pixel keeps its colour while the shader
    // really runs. Upload gives the white texture a name of its own, so no atlas place is taken
    // for this.
    AddQuad(WholeTexture(Upload(*white_), 1, 1), AlphaBlend::Blend, corners, corners, clear, 4);
    DrawPending();
}

GlRenderer::~GlRenderer()
{
    if (context_ != nullptr) {
        // Resources that outlive the context must not call into it.
        SetGpuDeleters({});
        white_.reset();
        FreeTarget(screen_);
        FreeTarget(scratch_);
        glDeleteTextures(static_cast<GLsizei>(atlasPages_.size()), atlasPages_.data());
        // Deleting a null sync or the name 0 does nothing in OpenGL, so a renderer that stopped
        // halfway through its setup, or never drew a transition, can pass through here too.
        glDeleteSync(frameBefore_);
        // samplers_ is two by two and contiguous, so its first element starts a list of four
        // names.
        glDeleteSamplers(4, &samplers_[0][0]);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
        glDeleteShader(vertexShader_);
        // The context goes before the window it was made for, and after the GL deletions above,
        // which need it current.
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    windowWatch_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

GlRenderer::Target GlRenderer::MakeTarget()
{
    Target target;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    // Storage without contents: a target holds undefined pixels until it is cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kScreenWidth, kScreenHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target.framebuffer);
    // The new framebuffer stays bound, so callers bind the one they want after making a target.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    return target;
}

// Targets are made when first needed: a window of the picture's size needs no screen, a frame
// without a scene change no scratch picture.
const GlRenderer::Target& GlRenderer::Made(Target& target)
{
    if (target.framebuffer == 0) {
        target = MakeTarget();
    }
    return target;
}

void GlRenderer::FreeTarget(Target& target)
{
    if (target.framebuffer == 0) {
        return;
    }
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
    // Zero names mark the target as not made, so Made would build it again.
    target = {};
}

void GlRenderer::BindTarget(const Target& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // The viewport belongs to the context, not to the framebuffer, so it is set with each binding.
    glViewport(0, 0, kScreenWidth, kScreenHeight);
}

void GlRenderer::ClearPicture()
{
    glClearColor(0, 0, 0, 1);
    // A clear ignores the viewport but obeys the scissor box; RedrawScene relies on that to
    // blacken one box and keep the rest of the picture.
    glClear(GL_COLOR_BUFFER_BIT);
}

// Everything the sprite drawing relies on, bound again in case other code used the context.
void GlRenderer::BindPipeline()
{
    // program_ may still be 0 here; DrawPending builds the shader and sets the program again
    // before it draws.
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    // The vertex array brings back the index buffer but not this binding, which UploadVertices
    // writes through.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glActiveTexture(GL_TEXTURE0);
}

bool GlRenderer::Compile(ShaderData& shader)
{
    // This also makes vertexShader_, which the material's program is linked with below.
    if (!BuildSpriteShader()) {
        shader.failed = true;
        return false;
    }
    shader.glContext = generation_;
    // Uniform locations belong to one program; those cached for an earlier one would point at the
    // wrong uniforms.
    shader.locations.clear();
    std::string log;
    shader.program = LinkProgram(vertexShader_, shader.source.c_str(), log);
    // Keeping the failure stops Prepare from compiling the shader again, and printing the message
    // again, at each draw.
    shader.failed = shader.program == 0;
    if (shader.failed) {
        std::fprintf(stderr, "engine: a 2D shader does not compile: %s\n", log.c_str());
    }
    return !shader.failed;
}

uint32_t GlRenderer::Upload(TextureData& texture)
{
    if (texture.glContext != generation_) {
        // The old name is forgotten, not deleted: in this context the same number may belong to
        // some other texture.
        texture.glName = 0;
        texture.glContext = generation_;
    }
    if (texture.glName == 0) {
        glGenTextures(1, &texture.glName);
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.empty() ? nullptr : texture.pixels.data());
        texture.dirty = false;
        // Only textures too large for the atlas may give up their pixels: a small one needs them
        // again whenever the atlas is refilled and it gets a new place.
        if (texture.handsPixelsToDriver && !FitsAtlas(texture) && !texture.pixels.empty()) {
            // Assigning an empty list would keep the capacity, and so the memory, of the pixels.
            std::vector<uint8_t>().swap(texture.pixels);
            texture.pixelsInDriver = true;
        }
    } else if (texture.dirty) {
        // The size is unchanged, so the pixels are replaced within the same storage and name.
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.pixels.data());
        texture.dirty = false;
    }
    return texture.glName;
}

// A small texture gets a place on an atlas page the first time it is drawn after the atlas was
// (re)filled, and its pixels go there whenever they changed.
bool GlRenderer::PlaceInAtlas(TextureData& texture)
{
    // Comparing filling numbers tells whether the stored place is still good. One new number
    // outdates the places of all textures at once, without visiting them.
    if (texture.atlasFilling != atlasFilling_) {
        const auto spot = atlas_.Place(texture.width, texture.height);
        if (!spot) {
            // No room left. The caller must draw what is queued and empty the atlas before it
            // tries again.
            return false;
        }
        // Pages are made as places on them are first given out. They outlive atlas_.Clear(), so
        // after a refill the existing ones are reused.
        while (static_cast<int32_t>(atlasPages_.size()) <= spot->page) {
            GLuint page = 0;
            glGenTextures(1, &page);
            glBindTexture(GL_TEXTURE_2D, page);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasPageSide, kAtlasPageSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            atlasPages_.push_back(page);
        }
        texture.atlasFilling = atlasFilling_;
        texture.atlasPage = spot->page;
        texture.atlasX = spot->x;
        texture.atlasY = spot->y;
        // The new place holds none of this texture's pixels yet, so the upload below must run even
        // if they did not change.
        texture.dirty = true;
    }
    if (texture.dirty) {
        glBindTexture(GL_TEXTURE_2D, atlasPages_[texture.atlasPage]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, texture.atlasX, texture.atlasY, texture.width, texture.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, texture.pixels.data());
        texture.dirty = false;
    }
    return true;
}

GlRenderer::Source GlRenderer::WholeTexture(uint32_t name, int32_t width, int32_t height) const
{
    // The bounds run from the centre of the first texel to that of the last: a width of 4 gives
    // 0.125 to 0.875. Sizes must be above 0, which Locate ensures.
    const float halfU = 0.5f / static_cast<float>(width);
    const float halfV = 0.5f / static_cast<float>(height);
    return {name, 0, 0, 1, 1, {halfU, halfV, 1 - halfU, 1 - halfV}};
}

bool GlRenderer::FitsAtlas(const TextureData& texture)
{
    return texture.width > 0 && texture.height > 0 && texture.width <= kAtlasMaxSide && texture.height <= kAtlasMaxSide;
}

void GlRenderer::ReleaseAtlas()
{
    // Nothing may be queued at this point, since batches_ would go on naming the deleted pages.
    glDeleteTextures(static_cast<GLsizei>(atlasPages_.size()), atlasPages_.data());
    atlasPages_.clear();
    atlas_.Clear();
    atlasFilling_ = ++g_atlasFillings;
}

// Only a first upload: new pixels of a texture already shown are left for the frame that draws
// them, which tells from the pending upload that the picture changed.
void GlRenderer::Prepare(TextureData& texture)
{
    const bool uploaded = texture.glContext == generation_ && texture.glName != 0;
    // Small textures are passed over: they get their atlas place when they are drawn.
    if (!FitsAtlas(texture) && !uploaded) {
        Upload(texture);
    }
}

// Queue the quad before locating another texture. The next call may refill the atlas, and then
// only quads already queued are still drawn from the old places.
GlRenderer::Source GlRenderer::Locate(TextureData& texture)
{
    if (!FitsAtlas(texture)) {
        return WholeTexture(Upload(texture), std::max(1, texture.width), std::max(1, texture.height));
    }
    if (!PlaceInAtlas(texture)) {
        // The pages are full: what is queued is drawn from them as they are, then they are filled anew.
        DrawPending();
        atlas_.Clear();
        // The new number makes every other small texture ask for a place again when it is next
        // drawn.
        atlasFilling_ = ++g_atlasFillings;
        PlaceInAtlas(texture);
    }
    // On a page 1024 wide, for example, a texture 16 wide at x = 32 starts at u = 32/1024, spans
    // 16/1024 and is clamped between 32.5/1024 and 47.5/1024.
    const float page = kAtlasPageSide;
    const float x = static_cast<float>(texture.atlasX);
    const float y = static_cast<float>(texture.atlasY);
    const float width = static_cast<float>(texture.width);
    const float height = static_cast<float>(texture.height);
    return {atlasPages_[texture.atlasPage],
            x / page,
            y / page,
            width / page,
            height / page,
            {(x + 0.5f) / page, (y + 0.5f) / page, (x + width - 0.5f) / page, (y + height - 0.5f) / page}};
}

// A window of the picture's size is drawn into directly; any other size gets the picture scaled.
void GlRenderer::BeginFrame()
{
    drawCalls_ = 0;
    drawnRuns_.clear();
    drawnVertices_.clear();
    BindTarget(Picture());
    ClearPicture();
    // Lets the first scene of the frame skip a second clear.
    pictureBlank_ = true;
}

void GlRenderer::RedrawScene(const SceneFrame& frame, std::span<const RectI> boxes)
{
    // Recording is per pass: drawing box by box would record each run once for each box, so the
    // whole scene is drawn once instead.
    if (recordingRuns_) {
        BeginFrame();
        DrawScene(frame);
        return;
    }
    // BeginFrame is not called here, because its clear would wipe the picture that the boxes are
    // drawn over.
    drawCalls_ = 0;
    BindTarget(Picture());
    glEnable(GL_SCISSOR_TEST);
    for (const RectI& box : boxes) {
        // OpenGL counts rows from the bottom. In a picture 480 high, a box at Y = 10 with height
        // 20 starts at row 450.
        glScissor(box.X, kScreenHeight - box.Y - box.Height, box.Width, box.Height);
        ClearPicture();
        // The whole scene is sent for each box and the scissor drops what falls outside, so
        // overlaps within the box come out as in a full drawing.
        RenderScene(frame);
    }
    // The scissor would also cut the clear and the copy to the window in Present.
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawScene(const SceneFrame& frame)
{
    BindTarget(Picture());
    // A scene drawn after another in the same frame replaces it and does not add to it.
    if (!pictureBlank_) {
        ClearPicture();
    }
    RenderScene(frame);
}

void GlRenderer::DrawTransition(const SceneFrame* previous, const TransitionImpl::Quad& previousQuad,
                                const SceneFrame* next, const TransitionImpl::Quad& nextQuad)
{
    BindTarget(Picture());
    if (!pictureBlank_) {
        ClearPicture();
    }
    // The order matters: the next scene is laid over the previous one. Either may be null and is
    // then left out.
    const std::pair<const SceneFrame*, const TransitionImpl::Quad*> scenes[] = {{previous, &previousQuad}, {next, &nextQuad}};
    for (const auto& [scene, quad] : scenes) {
        if (scene == nullptr) {
            continue;
        }
        // Each scene is first drawn whole into scratch_, so the quad's colours fade the finished
        // picture and not each sprite separately. Both scenes use the same target in turn.
        BindTarget(Made(scratch_));
        ClearPicture();
        RenderScene(*scene);
        BindTarget(Picture());
        CompositeTarget(scratch_, *quad);
    }
}

void GlRenderer::CompositeTarget(const Target& source, const TransitionImpl::Quad& quad)
{
    Vector2DF positions[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
        // Quad corners are fractions of the picture: X = 0.5 is the middle column.
        positions[i] = {quad.positions[i].X * kScreenWidth, quad.positions[i].Y * kScreenHeight};
        uvs[i] = {quad.uvs[i].X, 1 - quad.uvs[i].Y};  // the picture's rows are stored bottom first
    }
    BindPipeline();
    cameras_.assign(1, {RectI{0, 0, kScreenWidth, kScreenHeight}, RectI{0, 0, kScreenWidth, kScreenHeight}});
    linear_ = true;
    AddQuad(WholeTexture(source.texture, kScreenWidth, kScreenHeight), AlphaBlend::Blend, positions, uvs,
            quad.colors.data(), 4);
    // Drawn at once, because the source target may be cleared for the next scene right after this.
    DrawPending();
}

void GlRenderer::RenderScene(const SceneFrame& frame)
{
    pictureBlank_ = false;
    BindPipeline();
    for (const auto& layer : frame.layers) {
        RenderLayer(layer);
    }
}

void GlRenderer::RenderLayer(const LayerFrame& layer)
{
    if (layer.cameras.empty()) {
        // Without cameras the layer is seen as it is: the whole picture shown on the whole
        // picture.
        cameras_.assign(1, {RectI{0, 0, kScreenWidth, kScreenHeight}, RectI{0, 0, kScreenWidth, kScreenHeight}});
    } else {
        cameras_ = layer.cameras;
    }
    // Set before the first item, since AddQuad compares it with the last run and Locate may draw
    // the queue early, through the cameras set above.
    linear_ = layer.linearFilter;
    for (const uint32_t index : layer.order) {
        AddItem(layer, layer.items[index]);
    }
    // The queue must be empty before the next layer replaces the cameras.
    DrawPending();
}

void GlRenderer::AddItem(const LayerFrame& layer, const DrawItem& item)
{
    switch (item.kind) {
    case DrawRecord::Kind::Text:
        AddText(layer.texts[item.detail], item);
        break;
    case DrawRecord::Kind::Material:
        AddMaterial(*layer.materials[item.detail], item);
        break;
    default:
        AddQuad(Locate(item.texture ? *item.texture : *white_), item.blend, item.positions.data(), item.uvs.data(),
                item.colors.data(), item.corners);
        break;
    }
}

void GlRenderer::AddText(const TextDraw& text, const DrawItem& item)
{
    glyphs_.clear();
    text.font->Layout(text.text, text.direction, text.lineSpacing, glyphs_);
    // A text has one colour, that of the item's first corner. The item's own positions are not
    // used either: the text's transform places each glyph.
    const Color colors[4] = {item.colors[0], item.colors[0], item.colors[0], item.colors[0]};
    for (const auto& glyph : glyphs_) {
        const auto positions = Corners(glyph.area, text.transform);
        const auto uvs = UvCorners(glyph.uv);
        AddQuad(Locate(*glyph.page), item.blend, positions.data(), uvs.data(), colors, 4);
    }
}

// A material's quad is a run of its own.
void GlRenderer::AddMaterial(const MaterialState& material, const DrawItem& item)
{
    // The batch keeps a pointer to the material, which must therefore live until DrawPending has
    // run.
    batches_.push_back({0, item.blend, linear_, &material, QueuedQuads(), 0});
    // Offset 0 and span 1 pass the item's texture coordinates through as they are.
    const Source unchanged{0, 0, 0, 1, 1, {0, 0, 1, 1}};
    PushQuad(unchanged, item.positions.data(), item.uvs.data(), item.colors.data(), 4);
}

void GlRenderer::AddQuad(const Source& source, AlphaBlend blend, const Vector2DF* positions, const Vector2DF* uvs,
                         const Color* colors, int32_t corners)
{
    // Only the last run can be joined, which keeps the drawing order. Textures A, A, B, A make
    // three runs, of 2, 1 and 1 quads. A quad after a material's run starts a new one as well.
    const bool joins = !batches_.empty() && batching_ && batches_.back().material == nullptr &&
                       batches_.back().texture == source.texture && batches_.back().blend == blend &&
                       batches_.back().linear == linear_;
    if (!joins) {
        batches_.push_back({source.texture, blend, linear_, nullptr, QueuedQuads(), 0});
    }
    PushQuad(source, positions, uvs, colors, corners);
}

void GlRenderer::PushQuad(const Source& source, const Vector2DF* positions, const Vector2DF* uvs, const Color* colors,
                          int32_t corners)
{
    // The quad counts towards the last run, so a batch must have been pushed before.
    ++batches_.back().quads;
    for (int32_t i = 0; i < 4; ++i) {
        // A triangle is a quad whose last corner repeats its third.
        const int32_t corner = std::min(i, corners - 1);
        const Color c = colors[corner];
        vertices_.push_back({positions[corner].X, positions[corner].Y, source.u0 + uvs[corner].X * source.du,
                             source.v0 + uvs[corner].Y * source.dv, c.R, c.G, c.B, c.A, source.bounds});
    }
}

// Uploads the queued quads at once and draws their runs through every camera of the layer.
void GlRenderer::DrawPending()
{
    if (batches_.empty()) {
        return;
    }
    if (!BuildSpriteShader()) {
        // The queue is dropped even though nothing can be drawn, or it would grow with every
        // frame.
        vertices_.clear();
        batches_.clear();
        return;
    }
    if (recordingRuns_) {
        RecordPending();
    }
    glUseProgram(program_);
    const int32_t baseVertex = UploadVertices();
    // Each run is drawn from the start of the index pattern with its own base vertex, so the
    // pattern needs to cover only the longest run, not the whole queue.
    int32_t mostQuads = 0;
    for (const auto& batch : batches_) {
        mostQuads = std::max(mostQuads, batch.quads);
    }
    ReserveIndices(mostQuads);
    for (const auto& [source, destination] : cameras_) {
        // The destination counts from the top and OpenGL from the bottom. The viewport and the
        // transform together stretch the camera's source rectangle over its destination and clip
        // what lies outside.
        glViewport(destination.X, kScreenHeight - destination.Y - destination.Height, destination.Width,
                   destination.Height);
        camera_ = source;
        SetTransform(program_, transformLocation_);
        for (const auto& batch : batches_) {
            if (batch.material != nullptr) {
                DrawMaterial(batch, baseVertex);
            } else {
                DrawBatch(batch, baseVertex);
            }
        }
    }
    // Back to the whole picture, so that the last camera's viewport does not shape later drawing.
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    vertices_.clear();
    batches_.clear();
}

// The queued quads as DrawPending sends them: every run through every camera.
void GlRenderer::RecordPending()
{
    // Taken before the new vertices are appended, so the runs below point at their own. Vertices
    // are stored once and runs once per camera: 3 runs seen through 2 cameras make 6 records.
    const auto firstVertex = static_cast<int32_t>(drawnVertices_.size());
    for (const Vertex& vertex : vertices_) {
        drawnVertices_.push_back({{vertex.x, vertex.y}, {vertex.u, vertex.v}, {vertex.r, vertex.g, vertex.b, vertex.a}});
    }
    for (const auto& [source, destination] : cameras_) {
        for (const auto& batch : batches_) {
            uint32_t texture = batch.texture;
            if (batch.material != nullptr) {
                const auto& slots = batch.material->textures;
                // A material's batch has no texture of its own; its first slot is recorded for it,
                // or white if that is empty.
                texture = Upload(!slots.empty() && slots[0].texture ? *slots[0].texture : *white_);
            }
            drawnRuns_.push_back({texture, batch.blend, batch.linear, source, destination,
                                  firstVertex + batch.firstQuad * 4, batch.quads});
        }
    }
}

void GlRenderer::DrawBatch(const Batch& batch, int32_t baseVertex)
{
    ApplyBlend(batch.blend);
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    // Sprites are always clamped; only material slots can repeat a texture.
    glBindSampler(0, samplers_[batch.linear][1]);
    // Six indices per quad, moved along by the base vertex: a run whose firstQuad is 2 starts 8
    // vertices into the upload.
    glDrawElementsBaseVertex(GL_TRIANGLES, batch.quads * 6, GL_UNSIGNED_INT, nullptr, baseVertex + batch.firstQuad * 4);
    ++drawCalls_;
}

// A shader made by another renderer (or never made) is compiled here first.
bool GlRenderer::Prepare(ShaderData& shader)
{
    if (shader.glContext != generation_) {
        // The program is not deleted, as its number means nothing in this context. Clearing the
        // failure gives the shader a fresh try here.
        shader.program = 0;
        shader.failed = false;
    }
    return !shader.failed && (shader.program != 0 || Compile(shader));
}

void GlRenderer::DrawMaterial(const Batch& batch, int32_t baseVertex)
{
    const auto& material = *batch.material;
    auto& shader = *material.shader;
    if (!Prepare(shader)) {
        // A material whose shader does not build is left out of the picture.
        return;
    }
    const auto location = [&shader](const std::string& name) {
        const auto found = shader.locations.find(name);
        if (found != shader.locations.end()) {
            return found->second;
        }
        // A name the shader does not use is cached as -1, which the glUniform calls ignore.
        return shader.locations[name] = glGetUniformLocation(shader.program, name.c_str());
    };
    glUseProgram(shader.program);
    SetTransform(shader.program, location("u_transform"));
    for (size_t unit = 0; unit < material.textures.size(); ++unit) {
        const auto& slot = material.textures[unit];
        // The unit is chosen before Upload, which may bind the texture itself; otherwise it would
        // replace the one of the slot before.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        // Uploaded on its own and not placed in the atlas: the material's shader gets coordinates
        // from 0 to 1 over the whole texture.
        glBindTexture(GL_TEXTURE_2D, Upload(slot.texture ? *slot.texture : *white_));
        glBindSampler(static_cast<GLuint>(unit),
                      samplers_[slot.filter == TextureFilterType::Linear][slot.wrap == TextureWrapType::Clamp]);
        glUniform1i(location(slot.name), static_cast<GLint>(unit));
    }
    for (const auto& [name, value] : material.vectors) {
        glUniform2f(location(name), value.X, value.Y);
    }
    ApplyBlend(batch.blend);
    glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, baseVertex + batch.firstQuad * 4);
    ++drawCalls_;
    // DrawBatch expects unit 0 and the sprite program, which the next run may need.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program_);
}

// The vertex buffer is filled as a ring, so an upload rarely lands where a draw that may still be
// running reads; it is made anew only to grow.
int32_t GlRenderer::UploadVertices()
{
    const auto bytes = static_cast<int64_t>(vertices_.size() * sizeof(Vertex));
    if (bytes > vertexCapacity_) {
        // Room for several uploads, so that the ring seldom wraps. With 4000 bytes of capacity, an
        // upload of 5000 makes it max(8000, 20000) = 20000.
        vertexCapacity_ = std::max(2 * vertexCapacity_, 4 * bytes);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
        vertexOffset_ = 0;
    } else if (vertexOffset_ + bytes > vertexCapacity_) {
        vertexOffset_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexOffset_), static_cast<GLsizeiptr>(bytes), vertices_.data());
    // The division is exact: the offset starts at 0 and grows only by whole vertices.
    const auto baseVertex = static_cast<int32_t>(vertexOffset_ / static_cast<int64_t>(sizeof(Vertex)));
    vertexOffset_ += bytes;
    return baseVertex;
}

// Every quad draws from the same index pattern: two triangles over its four corners.
void GlRenderer::ReserveIndices(int32_t quads)
{
    if (quads <= indexQuads_) {
        return;
    }
    // At least doubled, so a slowly growing scene does not rebuild the pattern at each step.
    indexQuads_ = std::max(quads, 2 * indexQuads_);
    std::vector<uint32_t> indices;
    indices.reserve(static_cast<size_t>(indexQuads_) * 6);
    for (uint32_t quad = 0; quad < static_cast<uint32_t>(indexQuads_); ++quad) {
        for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
            // Quad 0 gives 0, 1, 2, 0, 2, 3 and quad 1 gives 4, 5, 6, 4, 6, 7.
            indices.push_back(quad * 4 + corner);
        }
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

void GlRenderer::SetTransform(uint32_t program, int32_t location)
{
    // At least 1, so that an empty camera does not divide by zero.
    const float width = static_cast<float>(std::max(1, camera_.Width));
    const float height = static_cast<float>(std::max(1, camera_.Height));
    // Scale in the first pair, offset in the second. With a camera at X = 100 and 200 wide, x =
    // 100 becomes 1 - 1 - 1 = -1 and x = 300 becomes 3 - 1 - 1 = 1. Y is turned over, as the
    // picture counts downwards. The values go to the program in use.
    glUniform4f(location, 2 / width, -2 / height, -1 - 2 * camera_.X / width, 1 + 2 * camera_.Y / height);
}

void GlRenderer::ApplyBlend(AlphaBlend blend)
{
    switch (blend) {
    case AlphaBlend::Opacity:
        glDisable(GL_BLEND);
        break;
    case AlphaBlend::Add:
        glEnable(GL_BLEND);
        // Adds light to the colour and leaves the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    default:
        glEnable(GL_BLEND);
        // Colour 200 at alpha 0.5 over 100 gives 150. Alpha has its own factors so that an opaque
        // target stays opaque: 0.5 + 1 * 0.5 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

std::array<int32_t, 4> GlRenderer::Letterbox() const
{
    int width = kScreenWidth, height = kScreenHeight;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // The smaller ratio makes the whole picture fit. If it were 640 by 480 in a window of 1920 by
    // 1080, the scale would be 2.25 and the box 1440 by 1080, with bars of 240 at the left and
    // right.
    const float scale = std::min(static_cast<float>(width) / kScreenWidth, static_cast<float>(height) / kScreenHeight);
    const int32_t shownWidth = static_cast<int32_t>(kScreenWidth * scale);
    const int32_t shownHeight = static_cast<int32_t>(kScreenHeight * scale);
    return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

// A picture drawn apart is copied into the window, scaled to fit; bars around it are black.
// A driver that draws on the processor (Mesa's llvmpipe, whose swap waits for nothing) would let
// the program run frames ahead of its drawing threads, each frame queued with its own copy of its
// binned triangles: about 70 MB more on a busy machine, given back only in part. The program waits
// for the frame before this one instead, which a graphics card has drawn long since.
void GlRenderer::WaitForFrameBefore()
{
    // This fence ends the current frame, but the wait is for the one set a frame earlier, so the
    // program stays at most about one frame ahead. The first frame has nothing to wait for.
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frameBefore_ != nullptr) {
        glClientWaitSync(frameBefore_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
        glDeleteSync(frameBefore_);
    }
    frameBefore_ = drawn;
}

void GlRenderer::Present()
{
    const auto box = Letterbox();
    int width = kScreenWidth, height = kScreenHeight;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Picture().framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const bool whole = box[2] == width && box[3] == height;
    if (!whole) {
        // Only the bars need this, as the copy covers the rest.
        ClearPicture();
    }
    // At the picture's own size pixels are copied one to one; any scaling is smoothed.
    glBlitFramebuffer(0, 0, kScreenWidth, kScreenHeight, box[0], box[1], box[0] + box[2], box[1] + box[3],
                      GL_COLOR_BUFFER_BIT, whole && box[2] == kScreenWidth ? GL_NEAREST : GL_LINEAR);
    drawCallsLastFrame_ = drawCalls_;
    SDL_GL_SwapWindow(window_);
    WaitForFrameBefore();
    if (!warmedUp_) {
        warmedUp_ = true;
        // The warm-up goes through the same drawing code, so the count is put back and recording
        // is paused around it.
        const int32_t frameCalls = drawCalls_;
        const bool recording = std::exchange(recordingRuns_, false);
        if (BuildSpriteShader()) {
            WarmUp();
        }
        drawCalls_ = frameCalls;  // none of the frame's drawing
        recordingRuns_ = recording;
    }
}

std::vector<uint8_t> GlRenderer::Capture()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, Picture().framebuffer);
    // Rows are packed without gaps, as the row arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL gives the bottom row first.
    const size_t row = static_cast<size_t>(kScreenWidth) * 4;
    std::vector<uint8_t> swapped(row);
    // Swaps rows from both ends towards the middle: of 4 rows, 0 with 3 and 1 with 2. Going
    // further would swap them back.
    for (int32_t y = 0; y < kScreenHeight / 2; ++y) {
        uint8_t* top = pixels.data() + y * row;
        uint8_t* bottom = pixels.data() + (kScreenHeight - 1 - y) * row;
        std::memcpy(swapped.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swapped.data(), row);
    }
    return pixels;
}

Vector2DF GlRenderer::WindowToPicture(Vector2DF point) const
{
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    // Window units can be larger than pixels on dense displays: a window 800 wide with 1600 pixels
    // has density 2. The fallbacks here and below avoid dividing by zero.
    const float density = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const auto box = Letterbox();
    const float scale = box[2] > 0 ? static_cast<float>(box[2]) / kScreenWidth : 1.0f;
    // With density 2, a left bar of 240 and scale 2.25, x = 300 becomes (600 - 240) / 2.25 = 160.
    // A point over the bars gives a place outside the picture, which may be negative.
    return {(point.X * density - box[0]) / scale, (point.Y * density - box[1]) / scale};
}

Vector2DF GlRenderer::PictureToWindow(Vector2DF point) const
{
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    const float density = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const auto box = Letterbox();
    const float scale = static_cast<float>(box[2]) / kScreenWidth;
    // The steps of WindowToPicture backwards: with the same numbers, 160 becomes (360 + 240) / 2 =
    // 300.
    return {(point.X * scale + box[0]) / density, (point.Y * scale + box[1]) / density};
}

}  // namespace eng::core
