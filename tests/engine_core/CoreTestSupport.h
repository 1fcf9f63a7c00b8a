/*
 * Gives the core's tests what they run on: a temporary folder, images and sounds made in memory, a
 * frame built in the right order and a core that ends with its scope. The makers return plain byte
 * vectors, the form that TempFolder::Write takes, so a test can make an asset, put it in a folder
 * and load it through a LocalCore without any file kept beside the tests.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/impl/CoreImpl.h"
#include "engine/core/impl/TextureData.h"
#include "engine/core/impl/Utf.h"

namespace eng::core::test {

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the folder's name over the X's, so the pattern has to be a local array
        // that can be changed, not a pointer to a literal.
        char pattern[] = "/tmp/engine_core_test_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const auto file = path_ / name;
        // A name may hold folders, as "tree/Stage/StageF01.dat" does; they are made first because
        // ofstream creates the file but not its folders.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A PNG of one colour.
inline std::vector<uint8_t> SolidPng(int32_t width, int32_t height, Color color)
{
    TextureData texture(width, height);
    // Four bytes a pixel, in the order red, green, blue, alpha.
    for (size_t i = 0; i < texture.pixels.size(); i += 4) {
        texture.pixels[i] = color.R;
        texture.pixels[i + 1] = color.G;
        texture.pixels[i + 2] = color.B;
        texture.pixels[i + 3] = color.A;
    }
    return EncodePng(texture);
}

// A WAV file with the given format fields around `data`.
inline std::vector<uint8_t> WavFile(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                    const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> wav;
    // WAV numbers are little-endian; shifting out the low byte first gives that order on any
    // machine.
    const auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    const auto put16 = [&](uint16_t v) { wav.push_back(static_cast<uint8_t>(v)); wav.push_back(static_cast<uint8_t>(v >> 8)); };
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, and the samples come on top.
    put32(static_cast<uint32_t>(36 + data.size()));
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(tag);
    put16(channels);
    put32(rate);
    // Bytes a second, then bytes a sample frame: 22050 Hz, mono, 16 bits gives 44100 and 2.
    put32(rate * channels * bits / 8);
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(bits);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<uint32_t>(data.size()));
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

// A 16-bit mono WAV of a square wave.
inline std::vector<uint8_t> SquareWav(float seconds, int32_t rate = 22050)
{
    std::vector<uint8_t> samples;
    for (int32_t i = 0; i < static_cast<int32_t>(seconds * rate); ++i) {
        // The sign changes every 50 samples, so a full wave takes 100: 220.5 Hz at the default
        // rate.
        const int16_t value = (i / 50) % 2 ? 8000 : -8000;
        samples.push_back(static_cast<uint8_t>(value));
        // The value goes through uint16_t so that the shift works on its plain bit pattern: -8000
        // is 0xE0C0 and is stored as C0, E0.
        samples.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    }
    return WavFile(1, 1, static_cast<uint32_t>(rate), 16, samples);
}

// The Japanese-capable font installed with the system (fonts-ipafont-gothic).
inline const char* kSystemFontFolder = "/usr/share/fonts/opentype/ipafont-gothic";

// Builds a scene's frame of one layer as the engine front does each frame.
inline void BuildFrame(Scene* scene, Layer2D* layer)
{
    // The layer's own drawing is nested inside the scene's, and the layer is prepared before it
    // begins.
    scene->BeginDrawing();
    scene->PrepareLayer(layer);
    layer->BeginDrawing();
    layer->Draw();
    layer->EndDrawing();
    scene->EndDrawing();
}

// A core made and initialised in this process, released at the end.
class LocalCore {
public:
    explicit LocalCore(DeviceKind kind = DeviceKind::Headless)
    {
        CoreOptions options;
        options.deviceKind = kind;
        options.waitVSync = 0;
        ok_ = core_->Initialize(u"test", kScreenWidth, kScreenHeight, options);
    }
    // Runs whether or not Initialize succeeded, so a test checks Ok() before it uses the core. The
    // core is shut down while this object still holds its reference, and only then released.
    ~LocalCore()
    {
        core_->Terminate();
        core_->Release();
    }
    bool Ok() const { return ok_; }
    CoreImpl* operator->() const { return core_; }
    CoreImpl& operator*() const { return *core_; }

private:
    // Member initialisers run before the constructor's body, so the core exists by the time the
    // body calls Initialize on it.
    CoreImpl* core_ = new CoreImpl();
    bool ok_ = false;
};

}  // namespace eng::core::test
