#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ReferenceObject.h"
#include "engine/core/Types.h"

namespace eng::core {

// Pixel formats of textures. Every texture holds 4 bytes per pixel: red, green, blue, alpha.
enum class TextureFormat : int32_t {
    R8G8B8A8 = 2,
};

struct LockedRect {
    uint8_t* Pixels = nullptr;  // rows top first, Pitch bytes each
    int32_t Pitch = 0;
    Vector2DI Size;
};

class Texture2D : public ReferenceObject {
public:
    virtual Vector2DI GetSize() const = 0;
    virtual TextureFormat GetFormat() const = 0;
    // The pixels as loaded or last unlocked, rows top first, 4 bytes per pixel (every texture keeps
    // them; density masks and minimaps read them).
    virtual const uint8_t* GetPixels() const = 0;
    // Gives write access to the pixels; Unlock uploads them. False when already locked.
    virtual bool Lock(LockedRect& locked) = 0;
    virtual void Unlock() = 0;
};

// A font described by an ".aff" file: its glyphs come from a TrueType file in the packages.
class Font : public ReferenceObject {
public:
    // The size in pixels of `text` drawn in this font (lines split at "\n").
    virtual Vector2DI CalcTextureSize(const std::u16string& text, WritingDirection direction) = 0;
    // The font's pixel size.
    virtual int32_t GetSize() const = 0;
};

// A layered UI layout (".aip"): an ordered list of named elements, each with an area in pixels of
// the 960 x 540 picture, a kind (0 picture, 1 button face), a sub-kind (for button faces: 1 the
// face shown normally, 3 the face shown while selected) and, usually, a picture.
class ImagePackage : public ReferenceObject {
public:
    virtual int32_t GetImageCount() const = 0;
    // The element's texture with a reference of its own (the caller releases it), or null when the
    // element has no picture or the index is out of range.
    virtual Texture2D* GetImage(int32_t index) = 0;
    virtual std::u16string GetImageName(int32_t index) const = 0;
    virtual RectI GetImageArea(int32_t index) const = 0;
    virtual int32_t GetElementType(int32_t index) const = 0;
    virtual int32_t GetAdditionalElementType(int32_t index) const = 0;
};

// A loaded ".efk" effect: a sprite or particle animation played by effect objects.
class Effect : public ReferenceObject {
public:
    virtual std::u16string GetPath() const = 0;
};

// A 2D pixel shader in GLSL (see Graphics::CreateShader2D).
class Shader2D : public ReferenceObject {};

enum class TextureFilterType : int32_t { Nearest = 0, Linear = 1 };
enum class TextureWrapType : int32_t { Repeat = 0, Clamp = 1 };

// A shader with its inputs: textures bound to named sampler uniforms and float pairs bound to
// named vec2 uniforms. A draw takes a copy of the inputs as they are at the draw call.
class Material2D : public ReferenceObject {
public:
    virtual void SetTexture2D(const std::u16string& name, Texture2D* texture) = 0;
    virtual void SetTextureFilterType(const std::u16string& name, TextureFilterType filter) = 0;
    virtual void SetTextureWrapType(const std::u16string& name, TextureWrapType wrap) = 0;
    virtual void SetVector2DF(const std::u16string& name, Vector2DF value) = 0;
    virtual Shader2D* GetShader2D() = 0;
};

// Graphics device kinds, as the game asks for them when it picks a shader source.
enum class GraphicsDeviceType : int32_t {
    DirectX11 = 1,
    OpenGL = 2,
};

// Loads and makes drawing resources. Every resource loaded from a path is cached by that path, so
// loading it again is cheap. A missing or damaged file gives null and a message on standard error.
class Graphics {
public:
    virtual Texture2D* CreateTexture2D(const std::u16string& path) = 0;
    // The same picture, kept for reading its pixels (density masks); the core keeps pixels of
    // every texture, so both forms are the same here.
    virtual Texture2D* CreateTexture2DAsRawData(const std::u16string& path) = 0;
    // A transparent black texture to fill through Lock/Unlock.
    virtual Texture2D* CreateEmptyTexture2D(int32_t width, int32_t height, TextureFormat format) = 0;
    virtual Font* CreateFont(const std::u16string& path) = 0;
    virtual ImagePackage* CreateImagePackage(const std::u16string& path) = 0;
    virtual Effect* CreateEffect(const std::u16string& path) = 0;
    // A GLSL fragment shader (version 330 core is put first when the source names no version).
    // It receives `in vec2 v_texCoord` and `in vec4 v_color` and writes `out vec4 fragColor`;
    // textures and float pairs come from its uniforms (Material2D). Null when it does not compile.
    virtual Shader2D* CreateShader2D(const std::u16string& source) = 0;
    virtual Material2D* CreateMaterial2D(Shader2D* shader) = 0;
    // Sends a picture too large for the renderer's shared atlas pages to the graphics device now,
    // so that the frame that first shows it does not wait for the upload. Smaller pictures are
    // placed when drawn, which costs little; nothing is sent without a window.
    virtual void PrepareTexture2D(Texture2D* texture) = 0;
    // Always OpenGL: the game gives its GLSL shader sources.
    virtual GraphicsDeviceType GetGraphicsDeviceType() const = 0;

protected:
    virtual ~Graphics() = default;
};

}  // namespace eng::core
