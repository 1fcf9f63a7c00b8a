#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace eng::core {

// A loaded sound as the mixer plays it: 16-bit stereo frames at the mixer's rate, read through a
// reader of each play's own, so that a sound may be held decoded or be decoded as it plays.
class SoundData : public std::enable_shared_from_this<SoundData> {
public:
    static constexpr int32_t kRate = 44100;
    static constexpr int32_t kChannels = 2;
    // Longest sound accepted (five minutes), so a hostile file cannot claim gigabytes.
    static constexpr size_t kMaxFrames = static_cast<size_t>(kRate) * 300;

    // One play's position in the sound. It keeps the sound alive.
    class Reader {
    public:
        virtual ~Reader() = default;
        // Up to `count` interleaved frames from `frame` on, valid until the next call: fewer near
        // the end, none past it or where the sound cannot be read on.
        virtual std::span<const int16_t> Read(size_t frame, size_t count) = 0;
    };

    explicit SoundData(std::string path) : path_(std::move(path)) {}
    virtual ~SoundData() = default;
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    virtual size_t Frames() const = 0;
    virtual std::unique_ptr<Reader> OpenReader() const = 0;

    const std::string& Path() const { return path_; }
    float Seconds() const { return static_cast<float>(Frames()) / kRate; }

private:
    std::string path_;
};

}  // namespace eng::core
