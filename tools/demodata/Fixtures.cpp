// Save and option file fixtures for the tests. Sources under data/fixtures/:
//   save/<name>.txt    a new game's record changed line by line, written in the format of its
//                      "version" line through the game's own save code (data/README.md lists
//                      the lines);
//   config/<name>.txt  "field value" per int32 of the file, in file order.
#include <functional>
#include <map>

#include "GameDataSteps.h"
#include "SourceText.h"
#include "data/SaveData.h"
#include "data/StageKey.h"

namespace DemoData {

namespace {

using Words = std::vector<std::string_view>;

// Parses the words from index first to the end. One word that is no integer voids the whole list,
// while having no words left gives an empty list, which counts as success; callers that need a
// certain count must check it themselves.
std::optional<std::vector<int32_t>> Ints(const Words& words, size_t first)
{
    std::vector<int32_t> values;
    for (size_t i = first; i < words.size(); ++i) {
        const auto value = ToInt(words[i]);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

// For targets of fixed size: the count must match exactly, and it is checked before the copy, so a
// list that is too short or too long leaves the target as it was.
template <typename Container>
bool FillExactly(Container& target, const std::optional<std::vector<int32_t>>& values)
{
    if (!values || values->size() != target.size()) {
        return false;
    }
    std::copy(values->begin(), values->end(), target.begin());
    return true;
}

// For lists of free length. The target is replaced, not extended, so a second line with the same
// keyword discards the first one's values, and a keyword with no numbers after it empties the
// list.
template <typename Container>
bool Assign(Container& target, const std::optional<std::vector<int32_t>>& values)
{
    if (!values) {
        return false;
    }
    target = Container(values->begin(), values->end());
    return true;
}

// Expects the keyword and exactly one integer, and leaves the target untouched otherwise.
bool SetInt(int32_t& target, const Words& words)
{
    const auto value = words.size() == 2 ? ToInt(words[1]) : std::nullopt;
    if (value) {
        target = *value;
    }
    return value.has_value();
}

// Parses into a local int first, because SetInt needs an int32_t to write to and the byte must
// keep its value when parsing fails.
bool SetByte(uint8_t& target, const Words& words)
{
    int32_t value = 0;
    if (!SetInt(value, words)) {
        return false;
    }
    target = static_cast<uint8_t>(value);
    return true;
}

// Cannot fail; the bool is there so that it can be returned from a handler like the other setters.
bool SetText(std::u16string& target, std::string_view text)
{
    target = ToText(text);
    return true;
}

// "stage F 3 0 [cleared] [rank=N] [unlock=N] [score=N] [ticks=N] [best=kind:rank:score:ticks ...]"
bool SetStage(SaveData& save, const Words& words)
{
    // These two lines run before the check below, so each tests the word count itself before it
    // indexes words 2 and 3.
    const auto chapter = words.size() >= 4 ? ToInt(words[2]) : std::nullopt;
    const auto difficulty = words.size() >= 4 ? ToInt(words[3]) : std::nullopt;
    if (words.size() < 4 || words[1].size() != 1 || !chapter || !difficulty) {
        return false;
    }
    // The record is held by reference and changed in place, so words that are not given keep the
    // values it already had. The pointers in the table below point into this record and serve only
    // during this call.
    auto& record = save.stageRecords[StageKey::Make(static_cast<char16_t>(words[1][0]), *chapter, *difficulty)];
    const std::map<std::string_view, int32_t*, std::less<>> fields = {
        {"rank", &record.bestRank}, {"unlock", &record.unlockMask}, {"score", &record.bestScore},
        {"ticks", &record.bestTicks}};
    for (size_t i = 4; i < words.size(); ++i) {
        const auto equals = words[i].find('=');
        const auto name = words[i].substr(0, equals);
        // Without an equals sign the value must be empty: npos + 1 wraps to 0 and would take the
        // whole word as the value. For "rank=3" the sign is at 4, so the name is "rank" and the
        // value "3".
        const auto value = words[i].substr(equals == std::string_view::npos ? words[i].size() : equals + 1);
        if (words[i] == "cleared") {
            record.cleared = true;
        } else if (name == "best") {
            std::string parts(value);
            // Colons become spaces so that the ordinary word and number parsing can be reused:
            // "2:1:500:900" gives 2, 1, 500 and 900. The first number is the key and the other
            // three are the stored result, here {1, 500, 900} under key 2.
            std::replace(parts.begin(), parts.end(), ':', ' ');
            const auto numbers = Ints(SplitWords(parts), 0);
            if (!numbers || numbers->size() != 4) {
                return false;
            }
            record.heroineBests[static_cast<uint8_t>((*numbers)[0])] = {(*numbers)[1], (*numbers)[2], (*numbers)[3]};
        } else if (const auto field = fields.find(name); field != fields.end() && ToInt(value)) {
            *field->second = *ToInt(value);
        } else {
            return false;
        }
    }
    return true;
}

// Takes four numbers, the key and then its three levels: "upgrade 2 1 0 3" stores {1, 0, 3} under
// 2. A later line with the same key replaces the entry.
bool SetLevels(std::map<int32_t, SaveData::Levels>& table, const Words& words)
{
    const auto values = Ints(words, 1);
    if (!values || values->size() != 4) {
        return false;
    }
    table[(*values)[0]] = {(*values)[1], (*values)[2], (*values)[3]};
    return true;
}

// The trap table has another key type than SetLevels accepts, so the line is parsed into a
// temporary map first. After a success that map holds exactly one entry, which makes begin() valid
// here.
bool SetTrapLevels(SaveData& save, const Words& words)
{
    std::map<int32_t, SaveData::Levels> levels;
    if (!SetLevels(levels, words)) {
        return false;
    }
    save.trapLevels[static_cast<uint8_t>(levels.begin()->first)] = levels.begin()->second;
    return true;
}

// All three numbers must be present and valid before the first flag changes. Any number above zero
// counts as set, so "flags 1 0 1" sets the first and third and clears the second.
bool SetFlags(SaveData& save, const Words& words)
{
    std::array<int32_t, 3> flags{};
    if (!FillExactly(flags, Ints(words, 1))) {
        return false;
    }
    save.lowResultNoticed = flags[0] > 0;
    save.hardUnlockNoticed = flags[1] > 0;
    save.routeTNoticed = flags[2] > 0;
    return true;
}

// Applies one line of a save source; the version is kept apart because it chooses the format.
bool ApplySaveLine(SaveData& save, int32_t& version, std::string_view text)
{
    const auto words = SplitWords(text);
    // Plain names, not a structured binding: clang 14 cannot capture those in the lambdas below.
    const std::string_view keyword = SplitFirstWord(text).first;
    // Room name and password are taken from the rest of the line, not from the split words, so
    // that a text of several words is accepted.
    const std::string_view rest = SplitFirstWord(text).second;
    using Handler = std::function<bool()>;
    // The table is built anew for each line because its lambdas capture this call's locals by
    // reference; they must not outlive the call. Building it changes nothing in the save, as only
    // the handler that is looked up gets called.
    const std::map<std::string_view, Handler> handlers = {
        {"version", [&] { return SetInt(version, words); }},
        {"counters", [&] { return FillExactly(save.eventCounters, Ints(words, 1)); }},
        {"heroine", [&] { return SetByte(save.selectedHeroine, words); }},
        {"loadout", [&] { return FillExactly(save.trapLoadout, Ints(words, 1)); }},
        {"difficulty", [&] { return SetInt(save.selectedDifficulty, words); }},
        {"route", [&] {
             // A route is exactly one character. Anything else stores 0, which the next line turns
             // into a failure, and the caller then gives up the fixture without writing it.
             save.selectedRoute = rest.size() == 1 ? static_cast<char16_t>(rest[0]) : 0;
             return save.selectedRoute != 0;
         }},
        {"chapter", [&] { return SetInt(save.selectedChapter, words); }},
        {"room", [&] { return SetText(save.roomName, rest); }},
        {"password", [&] { return SetText(save.roomPassword, rest); }},
        {"heroines", [&] { return Assign(save.unlockedHeroines, Ints(words, 1)); }},
        {"traps", [&] { return Assign(save.unlockedTraps, Ints(words, 1)); }},
        {"stage", [&] { return SetStage(save, words); }},
        {"upgrade", [&] { return SetLevels(save.heroineLevels, words); }},
        {"trap", [&] { return SetTrapLevels(save, words); }},
        {"points", [&] { return SetInt(save.reinforcePoints, words); }},
        {"newHeroines", [&] { return Assign(save.newHeroineNotices, Ints(words, 1)); }},
        {"newTraps", [&] { return Assign(save.newTrapNotices, Ints(words, 1)); }},
        {"messages", [&] { return Assign(save.messageNotices, Ints(words, 1)); }},
        {"flags", [&] { return SetFlags(save, words); }},
    };
    // An unknown keyword finds no handler and fails; the end check has to come before the call.
    const auto handler = handlers.find(keyword);
    return handler != handlers.end() && handler->second();
}

// Every .txt of a fixture folder, in name order so that failures repeat.
std::vector<std::filesystem::path> FixtureSources(const Context& context, const char* folder)
{
    std::vector<std::filesystem::path> sources;
    // Directory order is unspecified, hence the sort below. This constructor throws when the
    // folder cannot be opened, so a missing folder does not come back as an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(context.sources / "fixtures" / folder)) {
        if (entry.path().extension() == ".txt") {
            sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

// Starts from a default SaveData and applies the lines in order, so a source needs to list only
// what differs and a later line wins over an earlier one.
bool WriteSaveFixture(const Context& context, const std::filesystem::path& source)
{
    const auto file = SourceFile::Open(source);
    if (!file) {
        return false;
    }
    SaveData save;
    int32_t version = SaveData::kVersion;
    for (const auto& line : file->Lines()) {
        if (!ApplySaveLine(save, version, line.text)) {
            return file->Fail(line, "not a save fixture line (see data/README.md)");
        }
    }
    // Writing waits until all lines are applied, so the "version" line may stand anywhere in the
    // source; without one the format is SaveData::kVersion.
    RTS::BinaryWriter writer;
    save.Write(writer, version);
    return WriteDataFile(context, "Fixtures/SaveData/" + source.stem().string() + ".dat", writer);
}

// Only the value of each line reaches the file. The field name is required but never compared with
// anything, so the order of the lines alone decides which int32 a value becomes; swapping two
// lines swaps their values.
bool WriteConfigFixture(const Context& context, const std::filesystem::path& source)
{
    const auto file = SourceFile::Open(source);
    if (!file) {
        return false;
    }
    RTS::BinaryWriter writer;
    for (const auto& line : file->Lines()) {
        const auto words = SplitWords(line.text);
        const auto value = words.size() == 2 ? ToInt(words[1]) : std::nullopt;
        if (!value) {
            return file->Fail(line, "expected: field value");
        }
        writer.WriteInt32(*value);
    }
    return WriteDataFile(context, "Fixtures/Config/" + source.stem().string() + ".dat", writer);
}

}  // namespace

// Stops at the first source that fails; those after it in name order are not tried.
bool WriteSaveFixtures(const Context& context)
{
    for (const auto& source : FixtureSources(context, "save")) {
        if (!WriteSaveFixture(context, source)) {
            return false;
        }
    }
    return true;
}

bool WriteConfigFixtures(const Context& context)
{
    for (const auto& source : FixtureSources(context, "config")) {
        if (!WriteConfigFixture(context, source)) {
            return false;
        }
    }
    return true;
}

}  // namespace DemoData
