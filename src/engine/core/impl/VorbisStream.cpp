#include "engine/core/impl/VorbisStream.h"

#include <algorithm>

#include "engine/core/impl/VorbisFile.h"

namespace eng::core {

namespace {

// Damaged pages passed over in one read before the rest of the sound is given up.
constexpr int kMaxDamagedPages = 64;

bool Playable(const VorbisFile& file)
{
    return file.Rate() == SoundData::kRate && file.Channels() >= 1 && file.Channels() <= SoundData::kChannels;
}

// Decodes where the play asks, seeking only when the play has moved elsewhere (a loop, or frames
// passed without output on a core with no audio device).
class VorbisStreamReader : public SoundData::Reader {
public:
    VorbisStreamReader(std::shared_ptr<const VorbisStream> stream, std::unique_ptr<VorbisFile> file)
        : stream_(std::move(stream)), file_(std::move(file)), channels_(file_->Channels())
    {}

    std::span<const int16_t> Read(size_t frame, size_t count) override
    {
        if (frame >= stream_->Frames() || (frame != position_ && !file_->Seek(frame))) {
            return {};
        }
        position_ = frame;
        const size_t got = Decode(std::min(count, stream_->Frames() - frame));
        position_ += got;
        if (channels_ == SoundData::kChannels) {
            return {decoded_.data(), got * SoundData::kChannels};
        }
        stereo_.resize(got * SoundData::kChannels);
        for (size_t i = 0; i < got; ++i) {
            stereo_[2 * i] = stereo_[2 * i + 1] = decoded_[i];
        }
        return {stereo_.data(), stereo_.size()};
    }

private:
    // Up to `count` frames of the file's channels into `decoded_`; how many. A change of format
    // within the file ends what can be read.
    size_t Decode(size_t count)
    {
        decoded_.resize(count * static_cast<size_t>(channels_));
        size_t got = 0;
        int damaged = 0;
        while (got < count) {
            const size_t at = got * static_cast<size_t>(channels_);
            const long bytes = file_->Read(decoded_.data() + at, (decoded_.size() - at) * sizeof(int16_t));
            if (bytes == 0 || (bytes < 0 && ++damaged >= kMaxDamagedPages) || !FormatKept()) {
                break;
            }
            if (bytes > 0) {
                got += static_cast<size_t>(bytes) / sizeof(int16_t) / static_cast<size_t>(channels_);
            }
        }
        return got;
    }

    bool FormatKept() const { return file_->Rate() == SoundData::kRate && file_->Channels() == channels_; }

    std::shared_ptr<const VorbisStream> stream_;
    std::unique_ptr<VorbisFile> file_;
    const int channels_;
    size_t position_ = 0;
    std::vector<int16_t> decoded_;
    std::vector<int16_t> stereo_;
};

}  // namespace

size_t VorbisStream::PlayableFrames(const std::vector<uint8_t>& bytes)
{
    const auto file = VorbisFile::Open(bytes);
    const size_t frames = file && Playable(*file) ? file->Frames() : 0;
    return frames <= kMaxFrames ? frames : 0;
}

std::unique_ptr<SoundData::Reader> VorbisStream::OpenReader() const
{
    auto self = std::static_pointer_cast<const VorbisStream>(shared_from_this());
    auto file = VorbisFile::Open(bytes_);
    if (!file || !Playable(*file)) {
        return nullptr;
    }
    return std::make_unique<VorbisStreamReader>(std::move(self), std::move(file));
}

}  // namespace eng::core
