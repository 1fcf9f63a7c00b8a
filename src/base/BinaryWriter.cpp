/*
 * Manages the writer's heap block: copying, moving, growing and saving it. The inline writes get
 * their room from Extend, which calls Grow when the block is too small. A block has one owner, so
 * a move leaves its source empty and the block is freed once.
 */
#include "base/BinaryWriter.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <utility>

namespace RTS {

namespace {

constexpr size_t kFirstBuffer = 256;

}  // namespace

BinaryWriter::BinaryWriter(const BinaryWriter& other)
{
    const std::span<const uint8_t> bytes = other.Bytes();
    // An empty source is skipped, so its copy allocates nothing.
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

BinaryWriter& BinaryWriter::operator=(const BinaryWriter& other)
{
    if (this != &other) *this = BinaryWriter(other);
    return *this;
}

BinaryWriter::BinaryWriter(BinaryWriter&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

BinaryWriter& BinaryWriter::operator=(BinaryWriter&& other) noexcept
{
    if (this != &other) {
        std::free(start_);
        start_ = std::exchange(other.start_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

BinaryWriter::Block BinaryWriter::Grow(Block block, size_t size)
{
    // Doubling keeps repeated small writes cheap: a full 256-byte block needing 4 more becomes
    // 512, while one needing 1000 more becomes 1256.
    const size_t capacity = std::max({2 * block.capacity, size, kFirstBuffer});
    auto* start = static_cast<uint8_t*>(std::realloc(block.start, capacity));
    // A failed realloc keeps the old block, and Extend has not yet changed its fields, so the
    // writer still holds its bytes.
    if (start == nullptr) throw std::bad_alloc();
    return {start, capacity};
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
        if (Size() > 0) out.write(reinterpret_cast<const char*>(start_), static_cast<std::streamsize>(Size()));
        // Closed before the check, because buffered bytes may only fail to be written on this last
        // flush.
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
