#pragma once

// How the fields of game commands travel. Each command class lists its wire fields once, in wire
// order, as a tuple of the field kinds below (see CommandOf::Fields); the batch encoder and decoder
// both walk that one list, so a layout cannot differ between the two directions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Assert.h"
#include "base/BinaryReader.h"
#include "base/BinaryWriter.h"

namespace KwM::Game::Wire {

// Positions travel as 16-bit steps of 1/8 model unit from -1024: int((v + 1024) * 8), truncated.
// The decoder gives back u / 8 - 1024 exactly.
uint16_t PackCoord(float value);
float UnpackCoord(uint16_t packed);
// Whether a position travels as it is, rather than saturated (or as 0, for a NaN).
bool CoordTravels(float value);

// A direction travels as its angle in degrees plus 180, packed like a position, all in float
// arithmetic so that peers agree on every value. It comes back with length 1; a zero or
// non-finite vector travels as the direction (1, 0).
uint16_t PackAngle(float dx, float dy);
struct Direction {
    float x;
    float y;
};
Direction UnpackAngle(uint16_t packed);

// A plain little-endian value: int32, int8, uint8, uint16 or float.
template <class C, class T>
struct RawField {
    T C::*member;
    static constexpr size_t kSize = sizeof(T);

    void Write(RTS::BinaryWriter& writer, const C& command) const
    {
        const T value = command.*member;
        if constexpr (std::is_same_v<T, int32_t>) {
            writer.WriteInt32(value);
        } else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t>) {
            writer.WriteUInt8(static_cast<uint8_t>(value));
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            writer.WriteInt16(static_cast<int16_t>(value));
        } else {
            static_assert(std::is_same_v<T, float>);
            writer.WriteFloat(value);
        }
    }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        if constexpr (std::is_same_v<T, int32_t>) {
            command.*member = reader.ReadInt32();
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            command.*member = reader.ReadUInt8();
        } else if constexpr (std::is_same_v<T, int8_t>) {
            command.*member = reader.ReadInt8();
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            command.*member = reader.ReadUInt16();
        } else {
            command.*member = reader.ReadFloat();
        }
        return true;
    }
};

// A byte field widened to an int32 on the wire; the decoder keeps the low byte.
template <class C, class T>
struct ByteAsInt32Field {
    T C::*member;
    static constexpr size_t kSize = 4;

    void Write(RTS::BinaryWriter& writer, const C& command) const
    {
        writer.WriteInt32(static_cast<uint8_t>(command.*member));
    }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        command.*member = static_cast<T>(static_cast<uint8_t>(reader.ReadInt32()));
        return true;
    }
};

// Several byte fields, each widened to an int32.
template <class C, size_t N>
struct BytesAsInt32Field {
    std::array<uint8_t, N> C::*member;
    static constexpr size_t kSize = 4 * N;

    void Write(RTS::BinaryWriter& writer, const C& command) const
    {
        for (uint8_t value : command.*member) {
            writer.WriteInt32(value);
        }
    }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        for (uint8_t& value : command.*member) {
            value = static_cast<uint8_t>(reader.ReadInt32());
        }
        return true;
    }
};

// A flag as an int32 0 or 1; any positive value reads as set.
template <class C>
struct FlagAsInt32Field {
    bool C::*member;
    static constexpr size_t kSize = 4;

    void Write(RTS::BinaryWriter& writer, const C& command) const { writer.WriteInt32(command.*member ? 1 : 0); }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        command.*member = reader.ReadInt32() > 0;
        return true;
    }
};

template <class C>
struct CoordField {
    float C::*member;
    static constexpr size_t kSize = 2;

    void Write(RTS::BinaryWriter& writer, const C& command) const
    {
        writer.WriteInt16(static_cast<int16_t>(PackCoord(command.*member)));
    }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        command.*member = UnpackCoord(reader.ReadUInt16());
        return true;
    }
};

template <class C>
struct AngleField {
    float C::*x;
    float C::*y;
    static constexpr size_t kSize = 2;

    void Write(RTS::BinaryWriter& writer, const C& command) const
    {
        writer.WriteInt16(static_cast<int16_t>(PackAngle(command.*x, command.*y)));
    }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        const Direction direction = UnpackAngle(reader.ReadUInt16());
        command.*x = direction.x;
        command.*y = direction.y;
        return true;
    }
};

// One int32 value and one flag per player: an int32 count n, n int32 values, then n flag bytes.
// The count is the only length on the wire that the sender chooses, so the decoder refuses any n
// that the bytes left cannot hold.
template <class C>
struct ValuesWithFlagsField {
    std::vector<int32_t> C::*values;
    std::vector<bool> C::*flags;
    static constexpr size_t kSize = 4;  // the count; the rest is checked against the bytes left
    static constexpr size_t kBytesPerEntry = 5;

    void Write(RTS::BinaryWriter& writer, const C& command) const
    {
        const std::vector<int32_t>& valueList = command.*values;
        const std::vector<bool>& flagList = command.*flags;
        KW_ASSERT(flagList.size() == valueList.size());
        writer.WriteInt32(static_cast<int32_t>(valueList.size()));
        for (int32_t value : valueList) {
            writer.WriteInt32(value);
        }
        for (bool flag : flagList) {
            writer.WriteUInt8(flag ? 1 : 0);
        }
    }
    bool Read(RTS::BinaryReader& reader, C& command) const
    {
        const int32_t count = reader.ReadInt32();
        if (count < 0 || static_cast<size_t>(count) > reader.Remaining() / kBytesPerEntry) {
            return false;
        }
        std::vector<int32_t>& valueList = command.*values;
        std::vector<bool>& flagList = command.*flags;
        valueList.resize(static_cast<size_t>(count));
        flagList.resize(static_cast<size_t>(count));
        for (int32_t& value : valueList) {
            value = reader.ReadInt32();
        }
        for (size_t i = 0; i < flagList.size(); ++i) {
            flagList[i] = reader.ReadUInt8() != 0;
        }
        return true;
    }
};

// The makers of field descriptions, so that a command lists its fields as Raw(&Self::objectId).
template <class C, class T>
constexpr RawField<C, T> Raw(T C::*member)
{
    return {member};
}
// A byte, or an enumeration held in a byte, such as the phase.
template <class C, class T>
requires(sizeof(T) == 1) constexpr ByteAsInt32Field<C, T> ByteAsInt32(T C::*member)
{
    return {member};
}
template <class C, size_t N>
constexpr BytesAsInt32Field<C, N> BytesAsInt32(std::array<uint8_t, N> C::*member)
{
    return {member};
}
template <class C>
constexpr FlagAsInt32Field<C> FlagAsInt32(bool C::*member)
{
    return {member};
}
template <class C>
constexpr CoordField<C> Coord(float C::*member)
{
    return {member};
}
template <class C>
constexpr AngleField<C> Angle(float C::*x, float C::*y)
{
    return {x, y};
}
template <class C>
constexpr ValuesWithFlagsField<C> ValuesWithFlags(std::vector<int32_t> C::*values, std::vector<bool> C::*flags)
{
    return {values, flags};
}

// The bytes a command's fields take at least (all of them but the per-player entries).
template <class T>
constexpr size_t FixedWireSize()
{
    return std::apply([](const auto&... fields) { return (size_t{0} + ... + fields.kSize); }, T::Fields());
}

template <class T>
void WriteFields(const T& command, RTS::BinaryWriter& writer)
{
    std::apply([&](const auto&... fields) { (fields.Write(writer, command), ...); }, T::Fields());
}

// The caller has checked that FixedWireSize<T>() bytes are left; false for a malformed field.
template <class T>
bool ReadFields(T& command, RTS::BinaryReader& reader)
{
    return std::apply([&](const auto&... fields) { return (fields.Read(reader, command) && ...); }, T::Fields());
}

}  // namespace KwM::Game::Wire
