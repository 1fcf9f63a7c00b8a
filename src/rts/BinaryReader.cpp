/*
 * Reads through three addresses, the start, the next unread byte and the end, which point either
 * into the reader's own vector or into borrowed memory. View sets all three together, so code that
 * may move the vector's storage has to call it again. Reads that run short use up what is left and
 * go through ReportExhausted, which prints once per reader.
 */
#include "rts/BinaryReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace RTS {

// Nothing is copied here: `bytes` must outlive the reader and its copies for as long as they still
// borrow.
BinaryReader BinaryReader::Over(std::span<const uint8_t> bytes)
{
    BinaryReader reader;
    reader.View(bytes, 0);
    return reader;
}

BinaryReader::BinaryReader(const BinaryReader& other) : owned_(other.owned_), reported_(other.reported_)
{
    // The copied vector has storage of its own, so the addresses are rebuilt from the offset;
    // borrowed addresses can be shared as they are.
    if (other.OwnsBytes())
        View(owned_, other.Offset());
    else
        start_ = other.start_, next_ = other.next_, end_ = other.end_;
}

BinaryReader& BinaryReader::operator=(const BinaryReader& other)
{
    if (this != &other) *this = BinaryReader(other);
    return *this;
}

// A moved vector keeps its storage, so the positions stay valid.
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

void BinaryReader::View(std::span<const uint8_t> bytes, size_t offset)
{
    start_ = reinterpret_cast<uintptr_t>(bytes.data());
    next_ = start_ + offset;
    end_ = start_ + bytes.size();
}

void BinaryReader::Append(uint8_t byte)
{
    // Borrowed bytes are copied first: only the reader's own storage can grow.
    if (!OwnsBytes()) {
        owned_.assign(Next(), Next() + Remaining());
        View(owned_, 0);
    }
    // Taken before push_back, which may move the storage and leave the old addresses dangling.
    const size_t offset = Offset();
    owned_.push_back(byte);
    View(owned_, offset);
}

void BinaryReader::ReadPastEnd()
{
    next_ = end_;
    ReportExhausted();
}

void BinaryReader::ReportExhausted()
{
    if (!reported_) {
        reported_ = true;
        std::fprintf(stderr, "BinaryReader.h: check failed: !data.empty() (read past the end of the data)\n");
    }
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
    // Limited before anything is allocated: a count of 10 with 4 bytes left copies 4 and then adds
    // 6 zeros.
    const size_t available = std::min(wanted, Remaining());
    std::vector<uint8_t> bytes(Next(), Next() + available);
    next_ += available;
    if (available < wanted) {
        ReportExhausted();
        if (wanted - available <= kMaxZeroFill) {
            bytes.resize(wanted, 0);
        }
    }
    return bytes;
}

}  // namespace RTS
