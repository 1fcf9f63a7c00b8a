#pragma once

// The in-process bare peer of an engine frame on the real renderer: given quads drawn the plainest
// way into the current context's window, with the textures they name. Each frame uploads every
// vertex at once and makes one glDrawArrays per run of one texture, blend, filter and camera
// (runs that follow each other with the same state are drawn as one); the shader only samples
// and tints. The game's renderer records its frames in this form (Recorder::GetDrawnRuns), so
// the same pixels are drawn from the same textures.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "BareGl.h"
#include "engine/core/Recorder.h"

namespace bare {

class QuadLoop {
public:
    QuadLoop()
    {
        program_ = LinkProgram(R"(#version 330 core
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
})",
                               R"(#version 330 core
in vec2 v_texCoord;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main()
{
    fragColor = texture(u_texture, v_texCoord) * v_color;
})");
        transform_ = glGetUniformLocation(program_, "u_transform");
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
        for (int linear = 0; linear < 2; ++linear) {
            glGenSamplers(1, &samplers_[linear]);
            const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
            glSamplerParameteri(samplers_[linear], GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(samplers_[linear], GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(samplers_[linear], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(samplers_[linear], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindVertexArray(0);
    }
    ~QuadLoop()
    {
        glDeleteSamplers(2, samplers_);
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
    }
    QuadLoop(const QuadLoop&) = delete;
    QuadLoop& operator=(const QuadLoop&) = delete;

    // The quads to draw from now on: `vertices` four a quad, clockwise from the top-left.
    void Load(const std::vector<eng::core::DrawnRun>& runs, const std::vector<eng::core::DrawnVertex>& vertices)
    {
        vertices_.clear();
        runs_.clear();
        for (const auto& run : runs) {
            if (runs_.empty() || !SameState(runs_.back(), run)) {
                runs_.push_back(run);
                runs_.back().firstVertex = static_cast<int32_t>(vertices_.size());
                runs_.back().quads = 0;
            }
            runs_.back().quads += run.quads;
            for (int32_t quad = 0; quad < run.quads; ++quad) {
                const auto* corners = &vertices[static_cast<size_t>(run.firstVertex + 4 * quad)];
                for (const int corner : {0, 1, 2, 0, 2, 3}) {
                    const auto& c = corners[corner];
                    vertices_.push_back({c.position.X, c.position.Y, c.uv.X, c.uv.Y, c.color.R, c.color.G, c.color.B,
                                         c.color.A});
                }
            }
        }
    }

    // One frame of the loaded quads over a black 960 x 540 picture, shown in `window`.
    void Frame(SDL_Window* window)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 960, 540);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        const eng::core::DrawnRun* camera = nullptr;
        for (const auto& run : runs_) {
            if (camera == nullptr || !SameCamera(*camera, run)) {
                camera = &run;
                Aim(run.source, run.destination);
            }
            ApplyBlend(run.blend);
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glBindSampler(0, samplers_[run.linear ? 1 : 0]);
            glDrawArrays(GL_TRIANGLES, run.firstVertex, run.quads * 6);
        }
        glBindSampler(0, 0);
        glBindVertexArray(0);
        SDL_GL_SwapWindow(window);
    }

    size_t DrawCalls() const { return runs_.size(); }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };

    static bool SameRect(const eng::core::RectI& a, const eng::core::RectI& b)
    {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }
    static bool SameCamera(const eng::core::DrawnRun& a, const eng::core::DrawnRun& b)
    {
        return SameRect(a.source, b.source) && SameRect(a.destination, b.destination);
    }
    static bool SameState(const eng::core::DrawnRun& a, const eng::core::DrawnRun& b)
    {
        return a.texture == b.texture && a.blend == b.blend && a.linear == b.linear && SameCamera(a, b);
    }

    // The camera's part of the layer onto its place in the picture (whose rows OpenGL counts from
    // the bottom).
    void Aim(const eng::core::RectI& source, const eng::core::RectI& destination)
    {
        glViewport(destination.X, 540 - destination.Y - destination.Height, destination.Width, destination.Height);
        const float width = static_cast<float>(source.Width > 0 ? source.Width : 1);
        const float height = static_cast<float>(source.Height > 0 ? source.Height : 1);
        glUniform4f(transform_, 2 / width, -2 / height, -1 - 2 * static_cast<float>(source.X) / width,
                    1 + 2 * static_cast<float>(source.Y) / height);
    }

    static void ApplyBlend(eng::core::AlphaBlend blend)
    {
        if (blend == eng::core::AlphaBlend::Opacity) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        if (blend == eng::core::AlphaBlend::Add) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }

    GLuint program_ = 0;
    GLint transform_ = -1;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    GLuint samplers_[2] = {};
    std::vector<Vertex> vertices_;
    std::vector<eng::core::DrawnRun> runs_;
};

}  // namespace bare
