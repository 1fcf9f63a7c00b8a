#include "engine/core/impl/GlRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/impl/GpuNames.h"

namespace eng::core {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texCoord;
layout(location = 2) in vec4 a_color;
uniform vec4 u_transform;
out vec2 v_texCoord;
out vec4 v_color;
void main()
{
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kSpriteShader = R"(#version 330 core
in vec2 v_texCoord;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main()
{
    fragColor = texture(u_texture, v_texCoord) * v_color;
}
)";

// The compiler's or linker's message of a shader or program.
template <typename Get>
std::string InfoLog(Get get, uint32_t name)
{
    char text[2048] = {};
    get(name, sizeof text, nullptr, text);
    return text;
}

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

uint32_t g_renderers = 0;

void DeleteTexture(uint32_t name)
{
    glDeleteTextures(1, &name);
}

void DeleteProgram(uint32_t name)
{
    glDeleteProgram(name);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Open(const std::string& title, int32_t width, int32_t height, const CoreOptions& options)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "engine: cannot start the video: %s\n", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    renderer->generation_ = ++g_renderers;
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
    renderer->context_ = SDL_GL_CreateContext(renderer->window_);
    if (renderer->context_ == nullptr) {
        std::fprintf(stderr, "engine: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.waitVSync != 0 ? 1 : 0);
    if (!renderer->CreateObjects()) {
        return nullptr;
    }
    SetGpuDeleters({DeleteTexture, DeleteProgram, renderer->generation_});
    return renderer;
}

bool GlRenderer::CreateObjects()
{
    std::string log;
    vertexShader_ = CompileStage(GL_VERTEX_SHADER, kVertexShader, log);
    program_ = vertexShader_ != 0 ? LinkProgram(vertexShader_, kSpriteShader, log) : 0;
    if (program_ == 0) {
        std::fprintf(stderr, "engine: the sprite shader does not build: %s\n", log.c_str());
        return false;
    }
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    for (int linear = 0; linear < 2; ++linear) {
        for (int clamp = 0; clamp < 2; ++clamp) {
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
    screen_ = MakeTarget();
    scratch_ = MakeTarget();
    white_ = std::make_shared<TextureData>(1, 1, "");
    std::fill(white_->pixels.begin(), white_->pixels.end(), 255);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

GlRenderer::~GlRenderer()
{
    if (context_ != nullptr) {
        // Resources that outlive the context must not call into it.
        SetGpuDeleters({});
        white_.reset();
        FreeTarget(screen_);
        FreeTarget(scratch_);
        glDeleteSamplers(4, &samplers_[0][0]);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
        glDeleteShader(vertexShader_);
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

GlRenderer::Target GlRenderer::MakeTarget()
{
    Target target;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kScreenWidth, kScreenHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    return target;
}

void GlRenderer::FreeTarget(Target& target)
{
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
    target = {};
}

void GlRenderer::BindTarget(const Target& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
}

bool GlRenderer::Compile(ShaderData& shader)
{
    shader.glContext = generation_;
    std::string log;
    shader.program = LinkProgram(vertexShader_, shader.source.c_str(), log);
    shader.failed = shader.program == 0;
    if (shader.failed) {
        std::fprintf(stderr, "engine: a 2D shader does not compile: %s\n", log.c_str());
    }
    return !shader.failed;
}

uint32_t GlRenderer::Upload(TextureData& texture)
{
    if (texture.glContext != generation_) {
        texture.glName = 0;
        texture.glContext = generation_;
    }
    if (texture.glName == 0) {
        glGenTextures(1, &texture.glName);
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.data());
        texture.dirty = false;
    } else if (texture.dirty) {
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.pixels.data());
        texture.dirty = false;
    }
    return texture.glName;
}

void GlRenderer::BeginFrame()
{
    drawCallsLastFrame_ = drawCalls_;
    drawCalls_ = 0;
    BindTarget(screen_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::DrawScene(const SceneFrame& frame)
{
    BindTarget(screen_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    RenderScene(frame);
}

void GlRenderer::DrawTransition(const SceneFrame* previous, const TransitionImpl::Quad& previousQuad,
                                const SceneFrame* next, const TransitionImpl::Quad& nextQuad)
{
    BindTarget(screen_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::pair<const SceneFrame*, const TransitionImpl::Quad*> scenes[] = {{previous, &previousQuad}, {next, &nextQuad}};
    for (const auto& [scene, quad] : scenes) {
        if (scene == nullptr) {
            continue;
        }
        BindTarget(scratch_);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderScene(*scene);
        BindTarget(screen_);
        CompositeTarget(scratch_, *quad);
    }
}

void GlRenderer::CompositeTarget(const Target& source, const TransitionImpl::Quad& quad)
{
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        // The picture's rows are stored bottom first.
        corners[i] = {quad.positions[i].X * kScreenWidth, quad.positions[i].Y * kScreenHeight, quad.uvs[i].X,
                      1 - quad.uvs[i].Y, quad.colors[i].R, quad.colors[i].G, quad.colors[i].B, quad.colors[i].A};
    }
    camera_ = {0, 0, kScreenWidth, kScreenHeight};
    glUseProgram(program_);
    SetTransform(program_, camera_);
    Queue({source.texture, AlphaBlend::Blend, true}, corners, 4);
    Flush();
}

void GlRenderer::RenderScene(const SceneFrame& frame)
{
    glUseProgram(program_);
    for (const auto& layer : frame.layers) {
        RenderLayer(layer);
    }
}

void GlRenderer::RenderLayer(const LayerFrame& layer)
{
    if (layer.cameras.empty()) {
        glViewport(0, 0, kScreenWidth, kScreenHeight);
        camera_ = {0, 0, kScreenWidth, kScreenHeight};
        RenderItems(layer);
        return;
    }
    for (const auto& [source, destination] : layer.cameras) {
        glViewport(destination.X, kScreenHeight - destination.Y - destination.Height, destination.Width, destination.Height);
        camera_ = source;
        RenderItems(layer);
    }
    glViewport(0, 0, kScreenWidth, kScreenHeight);
}

void GlRenderer::RenderItems(const LayerFrame& layer)
{
    glUseProgram(program_);
    SetTransform(program_, camera_);
    for (const auto& item : layer.items) {
        RenderItem(item, layer.linearFilter);
    }
    Flush();
}

void GlRenderer::SetTransform(uint32_t program, RectI source)
{
    const float width = static_cast<float>(std::max(1, source.Width));
    const float height = static_cast<float>(std::max(1, source.Height));
    glUniform4f(glGetUniformLocation(program, "u_transform"), 2 / width, -2 / height, -1 - 2 * source.X / width,
                1 + 2 * source.Y / height);
}

void GlRenderer::RenderItem(const DrawItem& item, bool linear)
{
    if (item.kind == DrawRecord::Kind::Text) {
        RenderText(item, linear);
        return;
    }
    if (item.kind == DrawRecord::Kind::Material) {
        RenderMaterial(item);
        return;
    }
    Vertex corners[4];
    for (int i = 0; i < item.corners; ++i) {
        const Color c = item.colors[i];
        corners[i] = {item.positions[i].X, item.positions[i].Y, item.uvs[i].X, item.uvs[i].Y, c.R, c.G, c.B, c.A};
    }
    TextureData& texture = item.texture ? *item.texture : *white_;
    Queue({Upload(texture), item.blend, linear}, corners, item.corners);
}

void GlRenderer::RenderText(const DrawItem& item, bool linear)
{
    glyphs_.clear();
    item.font->Layout(item.text, item.direction, item.lineSpacing, glyphs_);
    const Color c = item.colors[0];
    for (const auto& glyph : glyphs_) {
        const auto positions = Corners(glyph.area, item.transform);
        const auto uvs = UvCorners(glyph.uv);
        Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = {positions[i].X, positions[i].Y, uvs[i].X, uvs[i].Y, c.R, c.G, c.B, c.A};
        }
        Queue({Upload(*glyph.page), item.blend, linear}, corners, 4);
    }
}

void GlRenderer::RenderMaterial(const DrawItem& item)
{
    const auto& material = *item.material;
    auto& shader = *material.shader;
    if (shader.glContext != generation_) {
        shader.program = 0;
        shader.failed = false;
    }
    if (shader.failed || (shader.program == 0 && !Compile(shader))) {
        return;
    }
    Flush();
    const uint32_t program = shader.program;
    glUseProgram(program);
    SetTransform(program, camera_);
    for (size_t unit = 0; unit < material.textures.size(); ++unit) {
        const auto& slot = material.textures[unit];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, Upload(slot.texture ? *slot.texture : *white_));
        glBindSampler(static_cast<GLuint>(unit),
                      samplers_[slot.filter == TextureFilterType::Linear][slot.wrap == TextureWrapType::Clamp]);
        glUniform1i(glGetUniformLocation(program, slot.name.c_str()), static_cast<GLint>(unit));
    }
    for (const auto& [name, value] : material.vectors) {
        glUniform2f(glGetUniformLocation(program, name.c_str()), value.X, value.Y);
    }
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        const Color c = item.colors[i];
        corners[i] = {item.positions[i].X, item.positions[i].Y, item.uvs[i].X, item.uvs[i].Y, c.R, c.G, c.B, c.A};
    }
    batchState_ = {0, item.blend, true};
    ApplyBlend(item.blend);
    const Vertex triangles[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangles, triangles, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++drawCalls_;
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(program_);
    SetTransform(program_, camera_);
}

void GlRenderer::Queue(const BatchState& state, const Vertex* corners, int32_t count)
{
    if (!batch_.empty() && !(state == batchState_)) {
        Flush();
    }
    batchState_ = state;
    batch_.insert(batch_.end(), {corners[0], corners[1], corners[2]});
    if (count == 4) {
        batch_.insert(batch_.end(), {corners[0], corners[2], corners[3]});
    }
    if (!batching_) {
        Flush();
    }
}

void GlRenderer::ApplyBlend(AlphaBlend blend)
{
    switch (blend) {
    case AlphaBlend::Opacity:
        glDisable(GL_BLEND);
        break;
    case AlphaBlend::Add:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    default:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void GlRenderer::Flush()
{
    if (batch_.empty()) {
        return;
    }
    ApplyBlend(batchState_.blend);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchState_.texture);
    glBindSampler(0, samplers_[batchState_.linear][1]);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++drawCalls_;
    batch_.clear();
}

std::array<int32_t, 4> GlRenderer::Letterbox() const
{
    int width = kScreenWidth, height = kScreenHeight;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const float scale = std::min(static_cast<float>(width) / kScreenWidth, static_cast<float>(height) / kScreenHeight);
    const int32_t shownWidth = static_cast<int32_t>(kScreenWidth * scale);
    const int32_t shownHeight = static_cast<int32_t>(kScreenHeight * scale);
    return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

void GlRenderer::Present()
{
    Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int width = kScreenWidth, height = kScreenHeight;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto box = Letterbox();
    glViewport(box[0], box[1], box[2], box[3]);
    TransitionImpl::Quad whole;
    whole.positions = {Vector2DF{0, 0}, Vector2DF{1, 0}, Vector2DF{1, 1}, Vector2DF{0, 1}};
    whole.uvs = whole.positions;
    whole.colors.fill(Color{});
    camera_ = {0, 0, kScreenWidth, kScreenHeight};
    glUseProgram(program_);
    SetTransform(program_, camera_);
    Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {whole.positions[i].X * kScreenWidth, whole.positions[i].Y * kScreenHeight, whole.uvs[i].X,
                      1 - whole.uvs[i].Y, 255, 255, 255, 255};
    }
    Queue({screen_.texture, AlphaBlend::Opacity, true}, corners, 4);
    Flush();
    SDL_GL_SwapWindow(window_);
}

std::vector<uint8_t> GlRenderer::Capture()
{
    Flush();
    std::vector<uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL gives the bottom row first.
    const size_t row = static_cast<size_t>(kScreenWidth) * 4;
    std::vector<uint8_t> swapped(row);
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
    const float density = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const auto box = Letterbox();
    const float scale = box[2] > 0 ? static_cast<float>(box[2]) / kScreenWidth : 1.0f;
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
    return {(point.X * scale + box[0]) / density, (point.Y * scale + box[1]) / density};
}

}  // namespace eng::core
