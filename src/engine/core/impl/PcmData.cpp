#include "engine/core/impl/PcmData.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace eng::core {

namespace {

// Converts interleaved samples of any SDL format to our 16-bit stereo at the mixer's rate.
bool Convert(SDL_AudioFormat format, int channels, int rate, const uint8_t* data, size_t bytes, PcmData& out)
{
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, PcmData::kChannels,
                          PcmData::kRate) < 0 ||
        bytes > static_cast<size_t>(INT32_MAX / std::max(1, convert.len_mult))) {
        return false;
    }
    std::vector<uint8_t> buffer(bytes * static_cast<size_t>(std::max(1, convert.len_mult)));
    std::memcpy(buffer.data(), data, bytes);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&convert) != 0) {
        return false;
    }
    const size_t samples = static_cast<size_t>(convert.len_cvt) / 2;
    if (samples / PcmData::kChannels > PcmData::kMaxFrames) {
        return false;
    }
    out.samples.resize(samples);
    std::memcpy(out.samples.data(), buffer.data(), samples * 2);
    return true;
}

bool DecodeWav(const std::vector<uint8_t>& bytes, PcmData& out)
{
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &data, &length) == nullptr) {
        return false;
    }
    const bool ok = Convert(spec.format, spec.channels, spec.freq, data, length, out);
    SDL_FreeWAV(data);
    return ok;
}

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

size_t ReadMemory(void* target, size_t size, size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    const size_t wanted = size * count;
    const size_t available = std::min(wanted, file->bytes->size() - file->position);
    std::memcpy(target, file->bytes->data() + file->position, available);
    file->position += available;
    return size == 0 ? 0 : available / size;
}

bool DecodeOgg(const std::vector<uint8_t>& bytes, PcmData& out)
{
    MemoryFile file{&bytes};
    OggVorbis_File vorbis;
    const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    bool ok = info != nullptr && info->channels > 0 && info->channels <= 8 && info->rate > 0;
    std::vector<uint8_t> decoded;
    char buffer[8192];
    const size_t limit = ok ? PcmData::kMaxFrames * 2 * info->channels * 2 : 0;
    int section = 0;
    int errors = 0;
    while (ok) {
        const long got = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        // A damaged page is skipped; a change of stream format mid-file is not supported.
        if (got < 0) {
            ok = ++errors < 64;
            continue;
        }
        decoded.insert(decoded.end(), buffer, buffer + got);
        ok = decoded.size() <= limit && ov_info(&vorbis, -1)->channels == info->channels;
    }
    ok = ok && Convert(AUDIO_S16SYS, info->channels, static_cast<int>(info->rate), decoded.data(), decoded.size(), out);
    ov_clear(&vorbis);
    return ok;
}

}  // namespace

std::shared_ptr<PcmData> DecodeSound(const std::vector<uint8_t>& bytes, const std::string& path)
{
    auto pcm = std::make_shared<PcmData>();
    pcm->path = path;
    const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    const bool wav = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
    if ((ogg && DecodeOgg(bytes, *pcm)) || (wav && DecodeWav(bytes, *pcm))) {
        return pcm;
    }
    std::fprintf(stderr, "engine: cannot decode the sound %s\n", path.c_str());
    return nullptr;
}

}  // namespace eng::core
