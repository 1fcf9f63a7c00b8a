// The number, text and credits tables. Sources under data/:
//   parameter/<name>.txt  "int Key 12", "float Key 1.5", "text Key some text", or
//                         "bullet Prefix [Suffix=value ...]": the 21 float keys Prefix_Suffix of a
//                         bullet set, the values not given taken from parameter/BulletDefaults.txt;
//                         "record Name [Suffix=value ...]": likewise the 15 keys of a stage's enemy
//                         record, from parameter/RecordDefaults.txt;
//   text/<name>.txt       "Key some text";
//   credits.txt           "role | name" per staff-roll row.
#include <map>

#include "GameDataSteps.h"
#include "SourceText.h"
#include "data/ParameterFile.h"
#include "data/StartupDataFiles.h"

namespace DemoData {

namespace {

using ParameterFile::Entry;
using Entries = std::vector<Entry>;

// The suffixes of a set that one line writes whole, in the game's reading order, with their default
// values.
using SetDefaults = std::vector<std::pair<std::string, float>>;

// The sets a line writes whole: a bullet set and a stage's enemy record.
struct Sets {
    // Each list keeps the line order of its defaults file, since AddSet writes the keys in that
    // order.
    SetDefaults bullet, record;
};

// One malformed line voids the whole set, because a set with a missing suffix would leave its key
// out of every line that uses it.
std::optional<SetDefaults> ReadSetDefaults(const Context& context, const char* fileName)
{
    const auto file = SourceFile::Open(context.sources / "parameter" / fileName);
    if (!file) {
        return std::nullopt;
    }
    SetDefaults defaults;
    for (const auto& line : file->Lines()) {
        const auto words = SplitWords(line.text);
        const auto value = words.size() == 2 ? ToFloat(words[1]) : std::nullopt;
        if (!value) {
            // The result of Fail is dropped here: this function returns an optional, so the
            // failure is passed on as nullopt.
            file->Fail(line, "expected: Suffix value");
            return std::nullopt;
        }
        defaults.emplace_back(std::string(words[0]), *value);
    }
    return defaults;
}

// Writes every key of the set, overlaying the line's values on the defaults. With defaults A 1 and
// B 5, "bullet P B=7" adds P_A 1 and P_B 7. Entries are added only after all words are accepted,
// so a bad word adds none.
bool AddSet(const SourceFile& file, const SourceLine& line, std::string_view type, std::string_view arguments,
            const SetDefaults& defaults, Entries& entries)
{
    const auto words = SplitWords(arguments);
    if (words.empty()) {
        return file.Fail(line, "expected: " + std::string(type) + " Prefix [Suffix=value ...]");
    }
    // The map is for looking up suffixes; std::less<> lets find take a string_view without
    // building a string.
    std::map<std::string, float, std::less<>> values(defaults.begin(), defaults.end());
    for (size_t i = 1; i < words.size(); ++i) {
        const auto equals = words[i].find('=');
        const auto suffix = words[i].substr(0, equals);
        // The npos test comes first because npos + 1 wraps to 0, and a bare word such as "12"
        // would then be parsed as its own value.
        const auto value = equals == std::string_view::npos ? std::nullopt : ToFloat(words[i].substr(equals + 1));
        const auto slot = values.find(suffix);
        if (!value || slot == values.end()) {
            return file.Fail(line, "not a " + std::string(type) + " value: " + std::string(words[i]));
        }
        slot->second = *value;
    }
    // Walks the defaults, not the map, because the map is sorted by name and would lose the
    // reading order. The find cannot miss, as the map was filled from this same list.
    for (const auto& [suffix, unused] : defaults) {
        const auto key = std::string(words[0]) + "_" + suffix;
        entries.push_back({ToText(key), values.find(suffix)->second});
    }
    return true;
}

// The first word chooses how the rest is read. Sets get their whole argument text, while the
// single-value types split it once more into key and value.
bool AddParameterLine(const SourceFile& file, const SourceLine& line, const Sets& sets, Entries& entries)
{
    const auto [type, arguments] = SplitFirstWord(line.text);
    if (type == "bullet") {
        return AddSet(file, line, type, arguments, sets.bullet, entries);
    }
    if (type == "record") {
        return AddSet(file, line, type, arguments, sets.record, entries);
    }
    const auto [key, value] = SplitFirstWord(arguments);
    if (type == "text") {
        entries.push_back({ToText(key), ToText(value)});
        return true;
    }
    // A number that does not parse is not rejected here; it falls through to the error at the end,
    // just as an unknown type does.
    if (type == "int" && ToInt(value)) {
        entries.push_back({ToText(key), *ToInt(value)});
        return true;
    }
    if (type == "float" && ToFloat(value)) {
        entries.push_back({ToText(key), *ToFloat(value)});
        return true;
    }
    return file.Fail(line, "expected: int|float|text Key value, or bullet|record Prefix [Suffix=value ...]");
}

// An empty text is an error here, unlike the "text" lines of parameter files, which accept one.
bool AddTextLine(const SourceFile& file, const SourceLine& line, Entries& entries)
{
    const auto [key, text] = SplitFirstWord(line.text);
    if (text.empty()) {
        return file.Fail(line, "expected: Key text");
    }
    entries.push_back({ToText(key), ToText(text)});
    return true;
}

// A side of a credits row: blank is no entry, anything else (also "*") is the cell's text.
void AddCreditsCell(std::string_view column, int row, std::string_view cell, Entries& entries)
{
    const auto start = cell.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return;
    }
    // Trims both ends: in " Lead " the first character kept is at 1 and the last at 4, so the
    // length is 4 + 1 - 1 = 4.
    cell = cell.substr(start, cell.find_last_not_of(" \t") + 1 - start);
    entries.push_back({ToText(std::string(column) + std::to_string(row)), ToText(cell)});
}

bool WriteEntries(const Context& context, const StartupDataFile& file, const Entries& entries)
{
    RTS::BinaryWriter writer;
    ParameterFile::Write(writer, entries);
    return WriteDataFile(context, file.Path(), writer);
}

// Runs `addLine` over every line of the source and writes the game file from the entries.
template <typename AddLine>
bool Convert(const Context& context, const StartupDataFile& file, const std::filesystem::path& source,
             AddLine addLine)
{
    const auto lines = SourceFile::Open(source);
    if (!lines) {
        return false;
    }
    // Entries are collected in memory and written only when every line was accepted, so a bad line
    // leaves no half-filled output.
    Entries entries;
    for (const auto& line : lines->Lines()) {
        if (!addLine(*lines, line, entries)) {
            return false;
        }
    }
    return WriteEntries(context, file, entries);
}

// Calls convert for the start-up files of one table, in the order of StartupDataFiles, and stops
// at the first failure. A table without files counts as success. The template parameter hides the
// function Convert above inside this body.
template <typename Convert>
bool ForEachFile(StartupDataFile::Table table, Convert convert)
{
    for (const auto& file : StartupDataFiles()) {
        if (file.table == table && !convert(file)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool WriteParameterFiles(const Context& context)
{
    // Both files are read before either result is tested, so a failure in the first does not keep
    // the second from being read.
    auto bullet = ReadSetDefaults(context, "BulletDefaults.txt");
    auto record = ReadSetDefaults(context, "RecordDefaults.txt");
    if (!bullet || !record) {
        return false;
    }
    // The lists are moved out, so bullet and record must not be used after this; the lambdas below
    // refer to sets, which outlives the calls.
    const Sets sets{std::move(*bullet), std::move(*record)};
    return ForEachFile(StartupDataFile::Table::Parameter, [&](const StartupDataFile& file) {
        return Convert(context, file, context.sources / "parameter" / (std::string(file.name) + ".txt"),
                       [&](const SourceFile& source, const SourceLine& line, Entries& entries) {
                           return AddParameterLine(source, line, sets, entries);
                       });
    });
}

bool WriteTextTables(const Context& context)
{
    return ForEachFile(StartupDataFile::Table::Text, [&](const StartupDataFile& file) {
        return Convert(context, file, context.sources / "text" / (std::string(file.name) + ".txt"), AddTextLine);
    });
}

bool WriteCredits(const Context& context)
{
    return ForEachFile(StartupDataFile::Table::Credits, [&](const StartupDataFile& file) {
        // Lives outside the line callback, which captures it by reference, so the count carries on
        // from line to line and starts again for each file.
        int row = 0;
        return Convert(context, file, context.sources / "credits.txt",
                       [&](const SourceFile& source, const SourceLine& line, Entries& entries) {
                           const auto bar = line.text.find('|');
                           if (bar == std::string::npos) {
                               return source.Fail(line, "expected: role | name");
                           }
                           // Counted before the cells are added, so rows start at 1, and a blank
                           // side still uses up its number: "| Ann" as the third row gives Name_3
                           // and no Roll_3.
                           ++row;
                           AddCreditsCell("Roll_", row, std::string_view(line.text).substr(0, bar), entries);
                           // Only the first bar divides the row; further bars stay part of the
                           // name.
                           AddCreditsCell("Name_", row, std::string_view(line.text).substr(bar + 1), entries);
                           return true;
                       });
    });
}

}  // namespace DemoData
