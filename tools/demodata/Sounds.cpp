/*
 * Makes the sound files listed in sounds.txt by computing them. For each record WriteSounds has
 * Synthesise produce mono samples, passes them to Ogg or Wav according to the ending of the output
 * path, and writes the bytes. Both encoders and the synthesis share kRate, so pitch and length
 * agree in either format.
 */
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "AssetSources.h"
#include "AssetSteps.h"

namespace DemoData {

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

// Mono samples in [-1, 1] of one waveform, with short fades at both ends so nothing clicks.
std::vector<float> Synthesise(const std::string& waveform, float seconds, float frequency)
{
    // Half a second gives 22050 frames.
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> samples(static_cast<size_t>(frames));
    // The fixed seed repeats the same noise on every run.
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    float phase = 0, smoothed = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A chirp climbs steadily from the given frequency to twice that at the end.
        const float f = waveform == "chirp" ? frequency * (1 + t / seconds) : frequency;
        // The phase is summed step by step so that the wave stays continuous while a chirp's
        // frequency changes.
        phase += 2 * kPi * f / kRate;
        float value = std::sin(phase);
        if (waveform == "noise") {
            // A simple low-pass: at frequency 200 each step goes a fifth of the way to the new
            // random value, and from 1000 up the noise is unfiltered. A word other than "noise" or
            // "chirp" leaves the plain sine.
            smoothed += (noise(random) - smoothed) * std::min(1.0f, frequency / 1000);
            value = smoothed * 2 * (1 - t / seconds);
        }
        // Rises over the first 5 ms and falls over the last 20 ms: 10 ms before the end the factor
        // is 0.5.
        const float envelope = std::min({1.0f, t / 0.005f, (seconds - t) / 0.02f});
        // Sines peak at 0.4 and noise, doubled above, at 0.8, which keeps the 16-bit conversion in
        // Wav within range.
        samples[static_cast<size_t>(i)] = 0.4f * value * std::max(0.0f, envelope);
    }
    return samples;
}

std::vector<uint8_t> Wav(const std::vector<float>& samples)
{
    std::vector<uint8_t> wav;
    // WAV numbers are little-endian, so the low byte goes first.
    const auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    const auto put16 = [&](uint16_t v) { wav.push_back(static_cast<uint8_t>(v)); wav.push_back(static_cast<uint8_t>(v >> 8)); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(36 + bytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    // Bytes a second, bytes a frame and bits a sample, which must agree: 44100 * 2, 2 and 16.
    put32(kRate * 2);
    put16(2);
    put16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(bytes);
    for (const float s : samples) {
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    }
    return wav;
}

// The page points into the stream's own buffers, so its bytes are copied out before the stream is
// used again.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Ogg Vorbis through libvorbisenc, mono, quality 0.3.
std::vector<uint8_t> Ogg(const std::vector<float>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> out;
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        // The empty result is what WriteSounds takes as failure.
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the three header packets out now, because Vorbis audio must begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(out, page);
    }
    const auto encode = [&](size_t from, size_t count) {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(from),
                      samples.begin() + static_cast<std::ptrdiff_t>(from + count), buffer[0]);
        }
        // A count of 0 tells the encoder that the input has ended.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                }
            }
        }
    };
    // 10000 samples go in as 4096, 4096 and 1808.
    for (size_t from = 0; from < samples.size(); from += 4096) {
        encode(from, std::min<size_t>(4096, samples.size() - from));
    }
    // Without this call the samples still held back in the encoder would be lost.
    encode(0, 0);  // end of stream
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(out, page);
    }
    // Torn down in reverse order; `info` goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace

bool WriteSounds(const Context& context)
{
    for (const auto& record : SourceLines(context.sources / "engine/sounds.txt")) {
        RecordReader fields(record, "sounds.txt");
        const float seconds = fields.Float(2);
        const float frequency = fields.Float(3);
        // Synthesise divides by `seconds`, so zero must stop here.
        if (!fields.Ok() || seconds <= 0 || frequency <= 0) {
            return false;
        }
        const auto samples = Synthesise(record[1], seconds, frequency);
        const bool ogg = record[0].ends_with(".ogg");
        const auto bytes = ogg ? Ogg(samples) : Wav(samples);
        if (bytes.empty() || !WriteDataBytes(context, record[0], bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
