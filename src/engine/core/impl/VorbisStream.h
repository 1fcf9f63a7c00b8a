#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/impl/SoundData.h"

namespace eng::core {

// An Ogg Vorbis sound kept as its file's bytes and decoded as it plays, each play with a decoder of
// its own: a piece of music costs its file (a few hundred kilobytes) instead of megabytes of samples.
// Only a stream at the mixer's rate of one or two channels is played so; the caller decodes any
// other whole.
class VorbisStream : public SoundData {
public:
    // The length in frames of the file's stream when it can be played so, else 0.
    static size_t PlayableFrames(const std::vector<uint8_t>& bytes);

    VorbisStream(std::vector<uint8_t> bytes, std::string path, size_t frames)
        : SoundData(std::move(path)), bytes_(std::move(bytes)), frames_(frames)
    {}

    size_t Frames() const override { return frames_; }
    std::unique_ptr<Reader> OpenReader() const override;

private:
    std::vector<uint8_t> bytes_;
    size_t frames_;
};

}  // namespace eng::core
