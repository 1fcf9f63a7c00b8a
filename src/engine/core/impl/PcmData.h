#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/impl/SoundData.h"

namespace eng::core {

// A sound decoded whole: its interleaved samples.
class PcmData : public SoundData {
public:
    explicit PcmData(std::string path = {}) : SoundData(std::move(path)) {}

    size_t Frames() const override { return samples.size() / kChannels; }
    std::unique_ptr<Reader> OpenReader() const override;

    std::vector<int16_t> samples;
};

// Decodes an Ogg Vorbis or WAV file (mono or stereo, 8000-96000 Hz); null (with a message on standard error) when it is neither
// or is damaged.
std::shared_ptr<PcmData> DecodeSound(const std::vector<uint8_t>& bytes, const std::string& path);

}  // namespace eng::core
