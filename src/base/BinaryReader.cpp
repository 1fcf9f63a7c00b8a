/*
 * Copies, moves and extends readers, and reads length-prefixed blocks. Positions are plain
 * addresses into either the reader's own vector or borrowed bytes, so code that copies or grows
 * the vector must work them out again from an offset.
 */
#include "base/BinaryReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace RTS {

BinaryReader::BinaryReader(const BinaryReader& other) : reported_(other.reported_)
{
    // The copied vector lies at another address, so an owning copy is viewed afresh at the same
    // offset; a borrowing copy shares the addresses.
    if (other.owned_ != nullptr) owned_ = std::make_unique<std::vector<uint8_t>>(*other.owned_);
    if (other.OwnsBytes())
        View(*owned_, other.Offset());
    else
        start_ = other.start_, next_ = other.next_, end_ = other.end_;
}

BinaryReader& BinaryReader::operator=(const BinaryReader& other)
{
    // Copies into a temporary first, so a failed allocation leaves this reader as it was.
    if (this != &other) *this = BinaryReader(other);
    return *this;
}

// The owned bytes stay where they are, so the positions stay valid.
BinaryReader::BinaryReader(BinaryReader&& other) noexcept
    : owned_(std::move(other.owned_)), start_(other.start_), next_(other.next_), end_(other.end_),
      reported_(other.reported_)
{
    other.start_ = other.next_ = other.end_ = 0;
}

BinaryReader& BinaryReader::operator=(BinaryReader&& other) noexcept
{
    if (this != &other) {
        owned_ = std::move(other.owned_);
        start_ = other.start_;
        next_ = other.next_;
        end_ = other.end_;
        reported_ = other.reported_;
        other.start_ = other.next_ = other.end_ = 0;
    }
    return *this;
}

void BinaryReader::Append(uint8_t byte)
{
    next_ = std::min(next_, end_);  // after a read past the end, the appended byte is read next
    // Borrowed bytes are copied first: only the reader's own storage can grow.
    if (!OwnsBytes()) {
        owned_ = std::make_unique<std::vector<uint8_t>>(Next(), Next() + Remaining());
        View(*owned_, 0);
    }
    // Taken before push_back, which may move the storage and make the old addresses stale.
    const size_t offset = Offset();
    owned_->push_back(byte);
    View(*owned_, offset);
}

bool BinaryReader::ReportExhausted(bool reported)
{
    if (!reported) std::fprintf(stderr, "BinaryReader.h: check failed: !data.empty() (read past the end of the data)\n");
    return true;
}

std::u16string BinaryReader::ReadString()
{
    std::u16string text;
    ReadString(text);
    return text;
}

std::vector<uint8_t> BinaryReader::ReadBytes()
{
    const int32_t count = ReadInt32();
    if (count <= 0) {
        return {};
    }
    const size_t wanted = static_cast<size_t>(count);
    const size_t available = std::min(wanted, Remaining());
    std::vector<uint8_t> bytes(Next(), Next() + available);
    next_ += available;
    if (available < wanted) {
        reported_ = ReportExhausted(reported_);
        // With 4 bytes left, a count of 10 gives those 4 and 6 zeros, while a count of 2,000,000
        // gives just the 4.
        if (wanted - available <= kMaxZeroFill) {
            bytes.resize(wanted, 0);
        }
    }
    return bytes;
}

}  // namespace RTS
