// The file side of the save data: "SaveData.dat" in the byte format, every value an int32 except
// the one raw byte of a stage record's cleared flag; fields newer than a file's version are not in
// it and keep their defaults.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/CheckedReader.h"
#include "data/FileBytes.h"
#include "data/PlayerNotices.h"
#include "data/SaveData.h"

namespace {

// The version from which each group of fields is in the file.
constexpr int32_t kStageTimesSince = 2;
// A version 2 file has levels and stage times but no notices, so the notices keep what the record
// held before the load. Versions 4 and 5 add no group: their files are laid out like version 3.
constexpr int32_t kLevelsSince = 1;
constexpr int32_t kNoticesSince = 3;
constexpr int32_t kNoticeFlagsSince = 6;
constexpr int32_t kHeroineBestsSince = 7;
constexpr int32_t kCountersSince = 8;
constexpr int32_t kSelectionSince = 9;

// A version beyond this is not a later game's but a damaged file's.
constexpr int32_t kMostVersionsAhead = 1000;

// What the player is told. The file names are shown without their folder; standard error has
// the whole path and the reason.
constexpr const char16_t* kDamagedText = u"セーブデータが壊れていたため、新しいゲームとして始めます。";
constexpr const char16_t* kUnreadableText = u"セーブデータを読み込めなかったため、新しいゲームとして始めます。";
constexpr const char16_t* kKeptAsideText = u"\n元のファイルは「#」として残してあります。";
constexpr const char16_t* kNotMovedText =
    u"\n元のファイル「#」を残しておくため、このゲームの進行状況は保存しません。";
constexpr const char16_t* kNewerText =
    u"セーブデータ「#」は新しいバージョンのゲームのものです。\nそのまま残しておくため、このゲームの進行状況は保存しません。";
constexpr const char16_t* kSaveFailedText =
    u"セーブデータ「#」を保存できませんでした。\n保存先に書き込めないか、空きがありません。";

// Asked after Read has refused the bytes. Only the version at the front is read, since the rest of
// a later layout is unknown: with kVersion 9, versions 10 to 1009 count as newer and a larger
// number as damage. Testing for greater first keeps the subtraction from overflowing.
bool IsNewerVersion(std::span<const uint8_t> bytes)
{
    CheckedReader reader(bytes);
    const int32_t version = reader.ReadInt32();
    return reader.Ok() && version > SaveData::kVersion && version - SaveData::kVersion <= kMostVersionsAhead;
}

// Kinds take four bytes in the file but are uint8_t in memory; 261 in the file becomes 5.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xff); }

// Calls `readOne` once per entry of an int32-counted list; a list running past the data stops
// at once (every entry takes at least one byte), so hostile counts cost nothing.
template <typename ReadOne>
void ReadList(CheckedReader& reader, ReadOne readOne)
{
    const int32_t count = reader.ReadInt32();
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        readOne();
    }
}

template <typename Container, typename WriteOne>
void WriteList(RTS::BinaryWriter& writer, const Container& items, WriteOne writeOne)
{
    // The count comes first and must match the entries written, because ReadList relies on it to
    // find where the next field begins.
    writer.WriteInt32(static_cast<int32_t>(items.size()));
    for (const auto& item : items) {
        writeOne(item);
    }
}

// Levels outside 0-5 would make reinforcement costs negative (free points) and refunds overflow.
SaveData::Levels ReadLevels(CheckedReader& reader)
{
    SaveData::Levels levels;
    for (auto& level : levels) {
        level = std::clamp(reader.ReadInt32(), 0, SaveData::kMaxLevel);
    }
    return levels;
}

void WriteLevels(RTS::BinaryWriter& writer, const SaveData::Levels& levels)
{
    for (const auto level : levels) {
        writer.WriteInt32(level);
    }
}

// The calls follow the file layout, score before rank though the struct has them the other way
// round, and must stay in step with WriteStageRecord. The rank is taken as it is; RecordBests
// clamps it when points are given.
void ReadStageRecord(CheckedReader& reader, int32_t version, StageRecord& record)
{
    record.cleared = reader.ReadUInt8() != 0;
    record.bestScore = reader.ReadInt32();
    record.bestRank = reader.ReadInt32();
    if (version >= kStageTimesSince) {
        record.bestTicks = reader.ReadInt32();
        record.unlockMask = reader.ReadInt32();
    }
    if (version >= kHeroineBestsSince) {
        ReadList(reader, [&] {
            // A heroine listed twice keeps the later entry, since both refer to one map element.
            auto& best = record.heroineBests[LowByte(reader.ReadInt32())];
            best.bestScore = reader.ReadInt32();
            best.bestRank = reader.ReadInt32();
            best.bestTicks = reader.ReadInt32();
        });
    }
}

void WriteStageRecord(RTS::BinaryWriter& writer, int32_t version, const StageRecord& record)
{
    writer.WriteUInt8(record.cleared ? 1 : 0);
    writer.WriteInt32(record.bestScore);
    writer.WriteInt32(record.bestRank);
    if (version >= kStageTimesSince) {
        writer.WriteInt32(record.bestTicks);
        writer.WriteInt32(record.unlockMask);
    }
    if (version >= kHeroineBestsSince) {
        WriteList(writer, record.heroineBests, [&](const auto& entry) {
            writer.WriteInt32(entry.first);
            writer.WriteInt32(entry.second.bestScore);
            writer.WriteInt32(entry.second.bestRank);
            writer.WriteInt32(entry.second.bestTicks);
        });
    }
}

template <typename T>
void ReadNotices(CheckedReader& reader, std::vector<T>& notices)
{
    // Cleared here and not with the containers in ReadFields, so that a file too old to hold
    // notices leaves the present ones.
    notices.clear();
    ReadList(reader, [&] { notices.push_back(static_cast<T>(reader.ReadInt32())); });
}

template <typename T>
void WriteNotices(RTS::BinaryWriter& writer, const std::vector<T>& notices)
{
    WriteList(writer, notices, [&](T notice) { writer.WriteInt32(notice); });
}

}  // namespace

// Fills the record in file order and reports only a version this game does not know; data that
// runs out shows in the reader, which the caller must ask. A short file leaves the fields half
// changed, so Read runs this on a copy. The order and the version tests have to match Write
// exactly, because the file carries no field names: one value too many or too few shifts those
// that follow.
bool SaveData::ReadFields(CheckedReader& reader)
{
    const int32_t version = reader.ReadInt32();
    if (version < 0 || version > kVersion) {
        return false;
    }
    // The lists below add to these containers, so without clearing them the old entries would mix
    // with the file's.
    unlockedHeroines.clear();
    unlockedTraps.clear();
    stageRecords.clear();
    heroineLevels.clear();
    trapLevels.clear();
    if (version >= kCountersSince) {
        for (auto& counter : eventCounters) {
            counter = reader.ReadInt32();
        }
    }
    selectedHeroine = LowByte(reader.ReadInt32());
    for (auto& slot : trapLoadout) {
        slot = LowByte(reader.ReadInt32());
    }
    selectedDifficulty = reader.ReadInt32();
    if (version >= kSelectionSince) {
        selectedRoute = static_cast<char16_t>(reader.ReadInt32() & 0xffff);
        selectedChapter = reader.ReadInt32();
        roomName = reader.ReadString();
        roomPassword = reader.ReadString();
    }
    ReadList(reader, [&] { unlockedHeroines.insert(LowByte(reader.ReadInt32())); });
    ReadList(reader, [&] { unlockedTraps.insert(LowByte(reader.ReadInt32())); });
    ReadList(reader, [&] {
        const uint32_t stageId = reader.ReadUInt32();
        ReadStageRecord(reader, version, stageRecords[stageId]);
    });
    if (version >= kLevelsSince) {
        ReadList(reader, [&] {
            // Kept in a variable so that the id is read before the levels: in an assignment the
            // right side is evaluated first, so a read inside the brackets would come after them.
            const int32_t id = reader.ReadInt32();
            heroineLevels[id] = ReadLevels(reader);
        });
        ReadList(reader, [&] {
            const uint8_t kind = LowByte(reader.ReadInt32());
            trapLevels[kind] = ReadLevels(reader);
        });
    }
    reinforcePoints = reader.ReadInt32();
    if (version >= kNoticesSince) {
        ReadNotices(reader, newHeroineNotices);
        ReadNotices(reader, newTrapNotices);
        ReadNotices(reader, messageNotices);
    }
    if (version >= kNoticeFlagsSince) {
        lowResultNoticed = reader.ReadInt32() > 0;
        hardUnlockNoticed = reader.ReadInt32() > 0;
        routeTNoticed = reader.ReadInt32() > 0;
    }
    return true;
}

// Mirrors ReadFields value by value. With an older version the later groups are left out, so the
// number written first has to be the one tested below.
void SaveData::Write(RTS::BinaryWriter& writer, int32_t version) const
{
    writer.WriteInt32(version);
    if (version >= kCountersSince) {
        for (const auto counter : eventCounters) {
            writer.WriteInt32(counter);
        }
    }
    writer.WriteInt32(selectedHeroine);
    for (const auto slot : trapLoadout) {
        writer.WriteInt32(slot);
    }
    writer.WriteInt32(selectedDifficulty);
    if (version >= kSelectionSince) {
        writer.WriteInt32(selectedRoute);
        writer.WriteInt32(selectedChapter);
        writer.WriteString(roomName);
        // The password keeps its place in the layout; without a string here ReadFields would take
        // the next list's bytes as text.
        writer.WriteString(u"");
    }
    // Sets and maps are written in key order, so the same contents give the same bytes.
    WriteList(writer, unlockedHeroines, [&](uint8_t kind) { writer.WriteInt32(kind); });
    WriteList(writer, unlockedTraps, [&](uint8_t kind) { writer.WriteInt32(kind); });
    WriteList(writer, stageRecords, [&](const auto& entry) {
        writer.WriteUInt32(entry.first);
        WriteStageRecord(writer, version, entry.second);
    });
    if (version >= kLevelsSince) {
        const auto writeEntry = [&](const auto& entry) {
            writer.WriteInt32(entry.first);
            WriteLevels(writer, entry.second);
        };
        WriteList(writer, heroineLevels, writeEntry);
        WriteList(writer, trapLevels, writeEntry);
    }
    writer.WriteInt32(reinforcePoints);
    if (version >= kNoticesSince) {
        WriteNotices(writer, newHeroineNotices);
        WriteNotices(writer, newTrapNotices);
        WriteNotices(writer, messageNotices);
    }
    if (version >= kNoticeFlagsSince) {
        writer.WriteInt32(lowResultNoticed ? 1 : 0);
        writer.WriteInt32(hardUnlockNoticed ? 1 : 0);
        writer.WriteInt32(routeTNoticed ? 1 : 0);
    }
}

bool SaveData::Read(std::span<const uint8_t> bytes)
{
    // All or nothing: the bytes go into a copy, which replaces the record only when the version is
    // known and the reader is complete. The copy also carries the path, the buffer and the saving
    // state, so these survive the move back.
    SaveData candidate = *this;
    CheckedReader reader(bytes);
    if (!candidate.ReadFields(reader) || !reader.Complete()) {
        return false;
    }
    *this = std::move(candidate);
    return true;
}

void SaveData::SetPath(std::string path)
{
    // Stopped saving and a failure already told belong to the old file, so both end with it.
    path_ = std::move(path);
    savingStopped_ = false;
    saveFailing_ = false;
}

SaveData::LoadResult SaveData::Load()
{
    if (path_.empty()) {
        // A copy, because Read replaces the whole record, buffer_ included, and the span must not
        // point into what is replaced.
        const auto bytes = buffer_;
        if (bytes.empty()) {
            return LoadResult::Missing;
        }
        return Read(bytes) ? LoadResult::Loaded : LoadResult::Rejected;
    }
    const auto file = ReadFile(path_);
    switch (file.status) {
    case FileContent::Status::Missing: return LoadResult::Missing;
    // Unlike a missing file, which needs no notice, something is there that the next save could
    // replace, so it is kept like a damaged one.
    case FileContent::Status::Unreadable:
        std::fprintf(stderr, "SaveData: cannot read \"%s\" (%s); playing on from a new game\n", path_.c_str(),
                     file.problem.c_str());
        KeepDamagedFile(kUnreadableText);
        break;
    case FileContent::Status::Read:
        // Tried first, since Read gives the same false for a newer file and a damaged one;
        // IsNewerVersion then tells them apart, so a later game's file is not moved aside.
        if (Read(file.bytes)) {
            return LoadResult::Loaded;
        }
        if (IsNewerVersion(file.bytes)) {
            return KeepNewerFile();
        }
        std::fprintf(stderr, "SaveData: \"%s\" is damaged or cut short; playing on from a new game\n", path_.c_str());
        KeepDamagedFile(kDamagedText);
        break;
    }
    return LoadResult::Rejected;
}

// Moved aside, the file is safe from the next save; where it cannot be moved, saving stops. A link
// stays where the player put it (its file may be on a drive that is away), so saving stops too.
void SaveData::KeepDamagedFile(const std::u16string& what)
{
    // Stands as the reason for a link, for which MoveAside is not called.
    std::string problem = "it is a link, kept where it is";
    if (const auto aside = IsSymbolicLink(path_) ? std::nullopt : MoveAside(path_, problem)) {
        std::fprintf(stderr, "SaveData: the damaged file is kept as \"%s\"\n", aside->c_str());
        PlayerNotices::Tell(what + PlayerNotices::WithFileName(kKeptAsideText, *aside));
        return;
    }
    std::fprintf(stderr, "SaveData: cannot move \"%s\" aside: %s; this run saves nothing\n", path_.c_str(),
                 problem.c_str());
    StopSaving();
    PlayerNotices::Tell(what + PlayerNotices::WithFileName(kNotMovedText, path_));
}

// A later game may still read what this one cannot: the file stays where it is, untouched, and
// the player decides what to do with it.
SaveData::LoadResult SaveData::KeepNewerFile()
{
    std::fprintf(stderr, "SaveData: \"%s\" comes from a newer version of the game; it is kept and this run saves nothing\n",
                 path_.c_str());
    StopSaving();
    PlayerNotices::Tell(PlayerNotices::WithFileName(kNewerText, path_));
    return LoadResult::Newer;
}

bool SaveData::Save()
{
    RTS::BinaryWriter writer;
    Write(writer);
    // Without a path the bytes replace the memory buffer, where Load finds them.
    if (path_.empty()) {
        buffer_ = writer.Data();
        return true;
    }
    if (savingStopped_) {
        return false;
    }
    std::string problem;
    if (!ReplaceFile(path_, writer.Bytes(), problem)) {
        std::fprintf(stderr, "SaveData: cannot save to \"%s\": %s\n", path_.c_str(), problem.c_str());
        // exchange sets the flag and returns its old value: three failures in a row print three
        // lines but tell the player once, and the next success clears the flag.
        if (!std::exchange(saveFailing_, true)) {
            PlayerNotices::Tell(PlayerNotices::WithFileName(kSaveFailedText, path_));
        }
        return false;
    }
    saveFailing_ = false;
    return true;
}
