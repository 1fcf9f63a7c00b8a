#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::core {

// A decoded sound: 16-bit stereo samples at the mixer's rate, interleaved.
struct PcmData {
    static constexpr int32_t kRate = 44100;
    static constexpr int32_t kChannels = 2;
    // Longest sound accepted (five minutes), so a hostile file cannot claim gigabytes.
    static constexpr size_t kMaxFrames = static_cast<size_t>(kRate) * 300;

    std::string path;
    std::vector<int16_t> samples;

    size_t Frames() const { return samples.size() / kChannels; }
    float Seconds() const { return static_cast<float>(Frames()) / kRate; }
};

// Decodes an Ogg Vorbis or WAV file (mono or stereo, 8000-96000 Hz); null (with a message on standard error) when it is neither
// or is damaged.
std::shared_ptr<PcmData> DecodeSound(const std::vector<uint8_t>& bytes, const std::string& path);

}  // namespace eng::core
