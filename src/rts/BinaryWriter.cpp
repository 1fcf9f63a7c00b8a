/*
 * Grows, copies and saves a byte buffer that is kept larger than the bytes written; the end
 * pointer, not the vector's size, marks where the content stops. Extend calls Grow when room runs
 * out, and SaveToFile writes only up to that end, into a temporary file that is then renamed over
 * the target.
 */
#include "rts/BinaryWriter.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace RTS {

namespace {

constexpr size_t kFirstBuffer = 256;

}  // namespace

BinaryWriter::BinaryWriter(const BinaryWriter& other)
{
    // Data() trims the source's buffer to the bytes written, so the copy takes over no slack.
    const std::vector<uint8_t>& bytes = other.Data();
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

BinaryWriter& BinaryWriter::operator=(const BinaryWriter& other)
{
    if (this != &other) *this = BinaryWriter(other);
    return *this;
}

// The source keeps no buffer and no pointers, so its next write finds no room and starts a new
// buffer.
BinaryWriter::BinaryWriter(BinaryWriter&& other) noexcept
    : buffer_(std::move(other.buffer_)), end_(std::exchange(other.end_, nullptr)),
      limit_(std::exchange(other.limit_, nullptr))
{
}

BinaryWriter& BinaryWriter::operator=(BinaryWriter&& other) noexcept
{
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        end_ = std::exchange(other.end_, nullptr);
        limit_ = std::exchange(other.limit_, nullptr);
    }
    return *this;
}

BinaryWriter::Grown BinaryWriter::Grow(std::vector<uint8_t>* buffer, const uint8_t* end, size_t n)
{
    if (buffer == nullptr) buffer = new std::vector<uint8_t>();
    // Measured from `end`, as the vector includes slack: with 250 of 256 bytes used and n = 10, it
    // grows to at least 512 and the new end lies at 250.
    const size_t size = buffer->empty() ? 0 : static_cast<size_t>(end - buffer->data());
    buffer->resize(std::max({buffer->capacity(), 2 * buffer->size(), size + n, kFirstBuffer}));
    return {buffer, buffer->data() + size};
}

const std::vector<uint8_t>& BinaryWriter::Nothing()
{
    static const std::vector<uint8_t> nothing;
    return nothing;
}

void BinaryWriter::WriteBytes(const std::vector<uint8_t>& bytes)
{
    WriteInt32(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

bool BinaryWriter::SaveToFile(const std::string& path) const
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        if (buffer_ != nullptr)
            out.write(reinterpret_cast<const char*>(buffer_->data()), static_cast<std::streamsize>(Size()));
        // Buffered bytes may reach the file only on closing, so the stream is checked again
        // afterwards.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace RTS
