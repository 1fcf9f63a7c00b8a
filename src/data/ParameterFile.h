#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/BinaryWriter.h"

// The typed key/value format shared by the number tables, the text tables and the credits under
// "Parameter/": an int32 that no reader uses, an int32 entry count, then per entry a key (string),
// an int32 type (0 integer, 1 float, 2 text) and the value (none for any other type).
namespace ParameterFile {

enum Type : int32_t { kInteger = 0, kFloat = 1, kText = 2 };

// No value: an entry of a type the format does not know, kept so that writers can reproduce one.
struct Untyped {
    int32_t type;
    bool operator==(const Untyped&) const = default;
};

using Value = std::variant<int32_t, float, std::u16string, Untyped>;

struct Entry {
    std::u16string key;
    Value value;
    bool operator==(const Entry&) const = default;
};

struct Contents {
    std::vector<Entry> entries;  // in file order
    bool complete = true;        // false when the data ended inside an entry, which is dropped
    int32_t declared = 0;        // the entry count the file gives
    size_t extraBytes = 0;       // bytes after the last entry the count announces
};

// What a table made of one file: how many entries it kept and what it had to drop.
struct LoadReport {
    const char* keeps = "";  // what the table keeps: "text", "number"
    int32_t declared = 0;
    size_t read = 0;          // entries wholly present
    size_t kept = 0;          // entries of the kind the table keeps
    size_t unknownTypes = 0;  // entries of a type the format does not have
    size_t extraBytes = 0;
    bool cutShort = false;

    // What was dropped or is missing, in words ("cut short: 3 of 40 entries read, the rest
    // dropped; no text entries"), or the empty text for a whole file the table could use.
    std::string Problems() const;
};

// The report of a table that kept `kept` of the file's entries.
LoadReport Report(const Contents& contents, size_t kept, const char* keeps);

// Reads the entries that are wholly present. Work and memory follow the size of the data, never
// the count the file claims.
Contents Read(std::span<const uint8_t> bytes);

void Write(RTS::BinaryWriter& writer, const std::vector<Entry>& entries);

// The text tables keep only the text entries of their files.
using TextMap = std::map<std::u16string, std::u16string, std::less<>>;

// Sets the map's entry of every text entry of the file, later entries replacing earlier ones.
LoadReport ReadTexts(std::span<const uint8_t> bytes, TextMap& texts);
// The text of the key; an absent key is added with the empty text, which is returned.
const std::u16string& TextOrEmpty(TextMap& texts, std::u16string_view key);

}  // namespace ParameterFile
