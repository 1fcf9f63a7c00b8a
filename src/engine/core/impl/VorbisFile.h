#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng::core {

// An Ogg Vorbis decoder over a file's bytes in memory; the caller keeps the bytes alive.
class VorbisFile {
public:
    // Null when the bytes are no Ogg Vorbis stream.
    static std::unique_ptr<VorbisFile> Open(const std::vector<uint8_t>& bytes);
    ~VorbisFile() { ov_clear(&file_); }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    // Of the part of the stream being decoded (a chained stream may change them).
    int Channels() const { return ov_info(const_cast<OggVorbis_File*>(&file_), -1)->channels; }
    long Rate() const { return ov_info(const_cast<OggVorbis_File*>(&file_), -1)->rate; }
    // The whole stream's length in frames; 0 when it cannot be told.
    size_t Frames() const;
    // Decodes 16-bit samples into `buffer`: bytes written, 0 at the end, negative for a damaged page.
    long Read(int16_t* buffer, size_t bytes);
    bool Seek(size_t frame) { return ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) == 0; }

private:
    explicit VorbisFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    static size_t ReadBytes(void* target, size_t size, size_t count, void* self);
    static int SeekBytes(void* self, ogg_int64_t offset, int whence);
    static long TellBytes(void* self);

    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
    OggVorbis_File file_{};
};

}  // namespace eng::core
