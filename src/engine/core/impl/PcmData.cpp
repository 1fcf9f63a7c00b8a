#include "engine/core/impl/PcmData.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/impl/VorbisFile.h"

namespace eng::core {

namespace {

// Appends `frames` frames of 16-bit samples of `channels` channels to our stereo ones, a mono
// sample going to both sides.
void AppendS16(const uint8_t* data, size_t frames, int channels, std::vector<int16_t>& samples)
{
    // Nothing decoded: an empty vector has no buffer to copy into.
    if (frames == 0) return;
    const size_t at = samples.size();
    samples.resize(at + frames * PcmData::kChannels);
    if (channels == PcmData::kChannels) {
        std::memcpy(samples.data() + at, data, frames * PcmData::kChannels * sizeof(int16_t));
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        int16_t sample = 0;
        std::memcpy(&sample, data + i * sizeof(int16_t), sizeof(int16_t));
        samples[at + 2 * i] = samples[at + 2 * i + 1] = sample;
    }
}

// Converts interleaved samples of any SDL format to our 16-bit stereo at the mixer's rate.
bool Convert(SDL_AudioFormat format, int channels, int rate, const uint8_t* data, size_t bytes, PcmData& out)
{
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<size_t>(channels);
    // Refuse what would come out longer than the longest sound before converting anything.
    if (bytes == 0 || channels < 1 || channels > 2 || rate < 8000 || rate > 96000 || frameBytes == 0 ||
        bytes / frameBytes > PcmData::kMaxFrames * static_cast<size_t>(rate) / PcmData::kRate) {
        return false;
    }
    // 16-bit samples at the mixer's rate are copied as they are, without the converter's two
    // copies of the whole sound (a piece of music is megabytes).
    if (format == AUDIO_S16SYS && rate == PcmData::kRate) {
        out.samples.reserve(bytes / frameBytes * PcmData::kChannels);
        AppendS16(data, bytes / frameBytes, channels, out.samples);
        return !out.samples.empty();
    }
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, PcmData::kChannels,
                          PcmData::kRate) < 0) {
        return false;
    }
    std::vector<uint8_t> buffer(bytes * static_cast<size_t>(std::max(1, convert.len_mult)));
    std::memcpy(buffer.data(), data, bytes);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(bytes);
    // Nothing left of it: no sound.
    if (SDL_ConvertAudio(&convert) != 0 || convert.len_cvt < 2 * PcmData::kChannels) {
        return false;
    }
    out.samples.resize(static_cast<size_t>(convert.len_cvt) / 2);
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * 2);
    return true;
}

uint32_t Little(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Plain PCM and float WAV files, read here rather than by SDL so that no header field can make a
// decoder allocate beyond the file: chunks are walked within the bytes, the data chunk clipped to them.
bool DecodeWav(const std::vector<uint8_t>& bytes, PcmData& out)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    SDL_AudioFormat format = 0;
    int channels = 0, rate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = std::min<size_t>(Little(chunk + 4, 4), bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            uint32_t tag = Little(chunk + 8, 2);
            if (tag == 0xFFFE && size >= 26) {  // extensible: the sub-format's tag
                tag = Little(chunk + 32, 2);
            }
            channels = static_cast<int>(Little(chunk + 10, 2));
            rate = static_cast<int>(Little(chunk + 12, 4));
            const uint32_t bits = Little(chunk + 22, 2);
            format = tag == 1 && bits == 8    ? AUDIO_U8
                     : tag == 1 && bits == 16 ? AUDIO_S16LSB
                     : tag == 1 && bits == 32 ? AUDIO_S32LSB
                     : tag == 3 && bits == 32 ? AUDIO_F32LSB : 0;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return format != 0 && Convert(format, channels, rate, chunk + 8, size, out);
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

bool DecodeOgg(const std::vector<uint8_t>& bytes, PcmData& out)
{
    const auto vorbis = VorbisFile::Open(bytes);
    if (!vorbis) {
        return false;
    }
    const int channels = vorbis->Channels();
    const long rate = vorbis->Rate();
    bool ok = channels > 0 && channels <= 2 && rate >= 8000 && rate <= 96000;
    // At the mixer's rate the samples go straight into the sound, with room for all of them made
    // at once; at any other rate they are converted once all are decoded.
    const bool direct = ok && rate == PcmData::kRate;
    if (const size_t frames = ok ? vorbis->Frames() : 0; direct && frames > 0) {
        out.samples.reserve(std::min(frames, PcmData::kMaxFrames + 1) * PcmData::kChannels);
    }
    std::vector<uint8_t> decoded;
    int16_t buffer[4096];
    // Decoded bytes beyond the longest sound are refused as they arrive.
    const size_t limit = ok ? (PcmData::kMaxFrames * static_cast<size_t>(rate) / PcmData::kRate + 1) * 2 * channels : 0;
    size_t decodedBytes = 0;
    int errors = 0;
    while (ok) {
        const long got = vorbis->Read(buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        // A damaged page is skipped; a change of stream format mid-file is not supported.
        if (got < 0) {
            ok = ++errors < 64;
            continue;
        }
        const auto* data = reinterpret_cast<const uint8_t*>(buffer);
        if (direct) {
            AppendS16(data, static_cast<size_t>(got) / 2 / channels, channels, out.samples);
        } else {
            decoded.insert(decoded.end(), data, data + got);
        }
        decodedBytes += static_cast<size_t>(got);
        ok = decodedBytes <= limit && vorbis->Channels() == channels;
    }
    if (!direct) {
        ok = ok && Convert(AUDIO_S16SYS, channels, static_cast<int>(rate), decoded.data(), decoded.size(), out);
    }
    // Nothing left of it: no sound.
    return ok && out.samples.size() >= PcmData::kChannels;
}

// Reads straight from the samples.
class PcmReader : public SoundData::Reader {
public:
    explicit PcmReader(std::shared_ptr<const PcmData> pcm) : pcm_(std::move(pcm)) {}
    std::span<const int16_t> Read(size_t frame, size_t count) override
    {
        const size_t frames = pcm_->Frames();
        const size_t from = std::min(frame, frames);
        return {pcm_->samples.data() + from * PcmData::kChannels, std::min(count, frames - from) * PcmData::kChannels};
    }

private:
    std::shared_ptr<const PcmData> pcm_;
};

}  // namespace

std::unique_ptr<SoundData::Reader> PcmData::OpenReader() const
{
    return std::make_unique<PcmReader>(std::static_pointer_cast<const PcmData>(shared_from_this()));
}

std::shared_ptr<PcmData> DecodeSound(const std::vector<uint8_t>& bytes, const std::string& path)
{
    auto pcm = std::make_shared<PcmData>(path);
    const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    const bool wav = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
    if ((ogg && DecodeOgg(bytes, *pcm)) || (wav && DecodeWav(bytes, *pcm))) {
        return pcm;
    }
    std::fprintf(stderr, "engine: cannot decode the sound %s\n", path.c_str());
    return nullptr;
}

}  // namespace eng::core
