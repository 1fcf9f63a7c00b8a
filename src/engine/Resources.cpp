/*
 * Asks the running core for textures, fonts, effects, shaders, sounds and files, and hands each
 * result back as a shared pointer. The loaders share one path: they fetch a subsystem from Engine,
 * and Load passes it to a lambda whose result goes through Engine::Adopt. Nothing is cached here,
 * so two calls with the same path ask the core twice. The last two functions only convert text and
 * use no subsystem.
 */
#include "engine/Resources.h"

#include "base/TextConversion.h"
#include "engine/Engine.h"

namespace eng {

namespace {

// Asks `subsystem` of the running core for a new object; nothing while the engine is not running.
template <typename Subsystem, typename Make>
auto Load(Subsystem* subsystem, Make&& make) -> decltype(Engine::Adopt(make(*subsystem)))
{
    if (subsystem == nullptr) {
        // The declared return type turns this nullptr into an empty shared pointer of the type
        // Adopt gives; with a plain auto the two returns would not agree.
        return nullptr;
    }
    return Engine::Adopt(make(*subsystem));
}

}  // namespace

std::shared_ptr<Texture2D> LoadTexture2D(const std::u16string& path)
{
    // The lambda may hold `path` by reference because Load runs it before returning.
    return Load(Engine::GetGraphics(), [&](core::Graphics& graphics) { return graphics.CreateTexture2D(path); });
}

std::shared_ptr<Texture2D> LoadTexture2DAsRawData(const std::u16string& path)
{
    return Load(Engine::GetGraphics(),
                [&](core::Graphics& graphics) { return graphics.CreateTexture2DAsRawData(path); });
}

std::shared_ptr<Texture2D> CreateEmptyTextureShared(int32_t width, int32_t height)
{
    return Load(Engine::GetGraphics(), [&](core::Graphics& graphics) {
        return graphics.CreateEmptyTexture2D(width, height, core::TextureFormat::R8G8B8A8);
    });
}

void PrepareTexture2D(const std::shared_ptr<Texture2D>& texture)
{
    // Without graphics the call does nothing. An empty texture reaches the core as null.
    if (core::Graphics* graphics = Engine::GetGraphics()) {
        graphics->PrepareTexture2D(texture.get());
    }
}

std::shared_ptr<Font> LoadFont(const std::u16string& path)
{
    return Load(Engine::GetGraphics(), [&](core::Graphics& graphics) { return graphics.CreateFont(path); });
}

std::shared_ptr<ImagePackage> LoadImagePackage(const std::u16string& path)
{
    return Load(Engine::GetGraphics(), [&](core::Graphics& graphics) { return graphics.CreateImagePackage(path); });
}

std::shared_ptr<Texture2D> TextureAt(const std::shared_ptr<ImagePackage>& package, int32_t index)
{
    // The image comes from the package and not from a subsystem, so Load and its check are not
    // needed; only the package is tested.
    return package ? Engine::Adopt(package->GetImage(index)) : nullptr;
}

std::shared_ptr<Effect> LoadEffect(const std::u16string& path)
{
    return Load(Engine::GetGraphics(), [&](core::Graphics& graphics) { return graphics.CreateEffect(path); });
}

std::shared_ptr<Shader2D> CreateShader2D(const std::u16string& source)
{
    return Load(Engine::GetGraphics(), [&](core::Graphics& graphics) { return graphics.CreateShader2D(source); });
}

std::shared_ptr<Material2D> CreateMaterial2D(const std::shared_ptr<Shader2D>& shader)
{
    return Load(Engine::GetGraphics(),
                [&](core::Graphics& graphics) { return graphics.CreateMaterial2D(shader.get()); });
}

std::shared_ptr<SoundSource> LoadSoundSource(const std::u16string& path, bool decompressed)
{
    return Load(Engine::GetSound(),
                [&](core::Sound& sound) { return sound.CreateSoundSource(path, decompressed); });
}

std::shared_ptr<StaticFile> LoadStaticFile(const std::u16string& path)
{
    return Load(Engine::GetFile(), [&](core::FileSystem& files) { return files.CreateStaticFile(path); });
}

std::u16string AStringFromAnsi(const char* text)
{
    return RTS::AStringFromCString(text);
}

std::u16string AStringFromUtf16(const char16_t* text)
{
    // A std::u16string must not be built from a null pointer, so null becomes the empty text.
    return text == nullptr ? std::u16string() : std::u16string(text);
}

}  // namespace eng
