/*
 * Turns the bytes of a parameter file into a list of typed entries and back, and sums up what a
 * table could use of them. Read stops at the first entry that is not wholly there; a table then
 * picks the entries of its kind and passes their number to Report, whose result Problems puts into
 * words. ReadTexts is that path for text maps. Write puts out the same layout, so both sides must
 * change together.
 */
#include "data/ParameterFile.h"

#include <algorithm>

#include "data/CheckedReader.h"

namespace ParameterFile {

namespace {

Value ReadValue(CheckedReader& reader, int32_t type)
{
    switch (type) {
    case kInteger: return reader.ReadInt32();
    case kFloat: return reader.ReadFloat();
    case kText: return reader.ReadString();
    // No value is read for an unknown type, so the next entry's key is taken to start right after
    // the type.
    default: return Untyped{type};
    }
}

void WriteValue(RTS::BinaryWriter& writer, const Value& value)
{
    // std::visit needs an overload for each alternative of Value; each writes the type number
    // first, as ReadValue's caller reads it.
    struct {
        RTS::BinaryWriter& writer;
        void operator()(int32_t v) { writer.WriteInt32(kInteger), writer.WriteInt32(v); }
        void operator()(float v) { writer.WriteInt32(kFloat), writer.WriteFloat(v); }
        void operator()(const std::u16string& v) { writer.WriteInt32(kText), writer.WriteString(v); }
        void operator()(const Untyped& v) { writer.WriteInt32(v.type); }
    } visitor{writer};
    std::visit(visitor, value);
}

}  // namespace

Contents Read(std::span<const uint8_t> bytes)
{
    CheckedReader reader(bytes);
    reader.ReadInt32();
    const int32_t count = reader.ReadInt32();
    Contents contents;
    // Every entry takes at least 8 bytes, so a short file ends the loop long before a large count.
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        Entry entry;
        entry.key = reader.ReadString();
        // The type is an argument, so it is read before ReadValue takes the value that follows it.
        entry.value = ReadValue(reader, reader.ReadInt32());
        if (reader.Ok()) {
            contents.entries.push_back(std::move(entry));
        }
    }
    contents.complete = reader.Ok();
    contents.declared = count;
    // Bytes left over count as extra only after a whole read. A count of 0 or less reads no entry,
    // so everything behind it is extra.
    contents.extraBytes = reader.Ok() ? reader.Remaining() : 0;
    return contents;
}

LoadReport Report(const Contents& contents, size_t kept, const char* keeps)
{
    LoadReport report;
    report.keeps = keeps;
    report.declared = contents.declared;
    // Entries of an unknown type count as read too, so read can be above 0 while the table keeps
    // nothing.
    report.read = contents.entries.size();
    report.kept = kept;
    report.unknownTypes = static_cast<size_t>(std::count_if(contents.entries.begin(), contents.entries.end(),
                                                            [](const Entry& e) { return std::holds_alternative<Untyped>(e.value); }));
    report.extraBytes = contents.extraBytes;
    report.cutShort = !contents.complete;
    return report;
}

std::string LoadReport::Problems() const
{
    std::vector<std::string> problems;
    if (cutShort) {
        problems.push_back("cut short: " + std::to_string(read) + " of " + std::to_string(declared) +
                           " entries read, the rest dropped");
    }
    if (unknownTypes > 0) {
        problems.push_back(std::to_string(unknownTypes) + (unknownTypes == 1 ? " entry" : " entries") +
                           " of an unknown type dropped");
    }
    if (extraBytes > 0) {
        problems.push_back(std::to_string(extraBytes) + " bytes after the last entry ignored");
    }
    // An empty list is named once, without the line about the table's own kind. Two entries of
    // type 7 in a text file give "2 entries of an unknown type dropped; no text entries".
    if (read == 0) {
        problems.push_back("no entries");
    } else if (kept == 0) {
        problems.push_back(std::string("no ") + keeps + " entries");
    }
    std::string text;
    for (const auto& problem : problems) {
        text += (text.empty() ? "" : "; ") + problem;
    }
    return text;
}

void Write(RTS::BinaryWriter& writer, const std::vector<Entry>& entries)
{
    writer.WriteInt32(0);
    writer.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const auto& entry : entries) {
        writer.WriteString(entry.key);
        WriteValue(writer, entry.value);
    }
}

LoadReport ReadTexts(std::span<const uint8_t> bytes, TextMap& texts)
{
    auto contents = Read(bytes);
    size_t kept = 0;
    for (auto& entry : contents.entries) {
        if (auto* text = std::get_if<std::u16string>(&entry.value)) {
            texts.insert_or_assign(entry.key, *text);
            // Counts entries, not keys: a key given twice adds 2 here but leaves one text.
            ++kept;
        }
    }
    return Report(contents, kept, "text");
}

const std::u16string& TextOrEmpty(TextMap& texts, std::u16string_view key)
{
    auto found = texts.find(key);
    if (found == texts.end()) {
        // A miss changes the map, so lookups need the same exclusion as writes. The reference
        // returned outlives later insertions, since map nodes do not move.
        found = texts.emplace(std::u16string(key), std::u16string()).first;
    }
    return found->second;
}

}  // namespace ParameterFile
