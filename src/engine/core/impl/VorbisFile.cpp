/*
 * Decodes Ogg Vorbis from memory by giving the vorbisfile library callbacks that treat a byte
 * vector as a file. The library passes the VorbisFile back to them as its data source, and they
 * share `position_`, which counts compressed bytes, not decoded frames.
 */
#include "engine/core/impl/VorbisFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace eng::core {

std::unique_ptr<VorbisFile> VorbisFile::Open(const std::vector<uint8_t>& bytes)
{
    // The decoder keeps this object's address, so the object must not move after opening.
    std::unique_ptr<VorbisFile> file(new VorbisFile(bytes));
    // Seeking lets the decoder tell the sound's length before decoding it.
    const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
    if (ov_open_callbacks(file.get(), &file->file_, nullptr, 0, callbacks) != 0) {
        return nullptr;  // the decoder cleared its own state
    }
    return file;
}

size_t VorbisFile::Frames() const
{
    // A negative total is an error code and counts as unknown.
    const ogg_int64_t frames = ov_pcm_total(const_cast<OggVorbis_File*>(&file_), -1);
    return frames > 0 ? static_cast<size_t>(frames) : 0;
}

long VorbisFile::Read(int16_t* buffer, size_t bytes)
{
    int section = 0;
    // ov_read takes an int, so a larger request is cut.
    const int asked = static_cast<int>(std::min<size_t>(bytes, INT_MAX));
    // Asks for little-endian (0), two-byte (2), signed (1) samples.
    return ov_read(&file_, reinterpret_cast<char*>(buffer), asked, 0, 2, 1, &section);
}

size_t VorbisFile::ReadBytes(void* target, size_t size, size_t count, void* self)
{
    auto* file = static_cast<VorbisFile*>(self);
    const size_t wanted = size * count;
    const size_t available = std::min(wanted, file->bytes_.size() - file->position_);
    // An empty file has no bytes to copy from at all.
    if (available > 0) std::memcpy(target, file->bytes_.data() + file->position_, available);
    file->position_ += available;
    return size == 0 ? 0 : available / size;
}

int VorbisFile::SeekBytes(void* self, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<VorbisFile*>(self);
    const auto size = static_cast<ogg_int64_t>(file->bytes_.size());
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file->position_)
                                                  : size;
    // Compared without adding first, so a huge offset cannot overflow. The end is a legal
    // position: at 40 of 100 bytes, offsets from -40 to 60 pass.
    if (offset < -base || offset > size - base) {
        return -1;
    }
    file->position_ = static_cast<size_t>(base + offset);
    return 0;
}

long VorbisFile::TellBytes(void* self)
{
    return static_cast<long>(static_cast<VorbisFile*>(self)->position_);
}

}  // namespace eng::core
