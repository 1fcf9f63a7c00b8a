#include "data/OptionSettings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/CheckedReader.h"
#include "data/FileBytes.h"
#include "data/PlayerNotices.h"

OptionSettings& OptionSettings::Instance()
{
    static OptionSettings settings;
    return settings;
}

bool ReadConfig(std::span<const uint8_t> bytes, OptionSettings& settings)
{
    CheckedReader reader(bytes);
    OptionSettings read = settings;
    const int32_t version = reader.ReadInt32();
    // The format would carry any int32 through, but a value out of range, from a hand-edited or
    // damaged file, would reach the mixer and the options screen as it stands: a volume of 50
    // plays at five times full gain and shows as 500%, a negative one is a negative gain. Every
    // value is brought into the range the options screen itself sets.
    read.graphicsLevel = std::clamp(reader.ReadInt32(), 0, 1);
    if (version >= 1) {
        for (int32_t* volume : {&read.bgmVolume, &read.seVolume, &read.voiceVolume}) {
            *volume = std::clamp(reader.ReadInt32(), 0, OptionSettings::kMaxVolume);
        }
    }
    if (version >= 2) {
        read.manualFlag = std::clamp(reader.ReadInt32(), 0, 1);
    }
    if (!reader.Ok()) {
        return false;
    }
    settings = read;
    return true;
}

void WriteConfig(RTS::BinaryWriter& writer, const OptionSettings& settings)
{
    for (const int32_t value : {OptionSettings::kVersion, settings.graphicsLevel, settings.bgmVolume,
                                settings.seVolume, settings.voiceVolume, settings.manualFlag}) {
        writer.WriteInt32(value);
    }
}

namespace {

constexpr const char16_t* kOptionsUnreadableText =
    u"オプションのファイルを読み込めなかったため、いまの設定で始めます。\n元のファイルは「#」として残してあります。";
constexpr const char16_t* kOptionsSaveFailedText =
    u"オプション「#」を保存できませんでした。\n保存先に書き込めないか、空きがありません。";

// The process's option file.
struct ConfigFile {
    std::string path = kConfigFileName;
    bool savingStopped = false;
    bool saveFailing = false;  // the last save failed, and the player was told
    // The settings in force since the last save are not in the file (the save failed, or saving
    // stopped): reading the file would take them back.
    bool inForceUnsaved = false;
};

ConfigFile& TheConfigFile()
{
    static ConfigFile file;
    return file;
}

}  // namespace

bool LoadConfig(OptionSettings& settings, const std::string& path)
{
    const auto file = ReadFile(path);
    if (file.status == FileContent::Status::Missing) {
        return false;
    }
    if (file.status == FileContent::Status::Read && ReadConfig(file.bytes, settings)) {
        return true;
    }
    const std::string what =
        file.status == FileContent::Status::Read ? "is cut short" : "cannot be read (" + file.problem + ")";
    std::fprintf(stderr, "Options: \"%s\" %s; keeping the current settings\n", path.c_str(), what.c_str());
    std::string problem;
    if (const auto aside = MoveAside(path, problem)) {
        PlayerNotices::Tell(PlayerNotices::WithFileName(kOptionsUnreadableText, *aside));
    } else {
        // Options are easily set again: the next save may replace what could not be moved.
        std::fprintf(stderr, "Options: cannot move \"%s\" aside: %s\n", path.c_str(), problem.c_str());
    }
    return false;
}

bool SaveConfig(const OptionSettings& settings, const std::string& path)
{
    RTS::BinaryWriter writer;
    WriteConfig(writer, settings);
    std::string problem;
    if (!ReplaceFile(path, writer.Bytes(), problem)) {
        std::fprintf(stderr, "Options: cannot save to \"%s\": %s\n", path.c_str(), problem.c_str());
        return false;
    }
    return true;
}

void SetConfigPath(std::string path) { TheConfigFile() = {.path = std::move(path)}; }

const std::string& ConfigPath() { return TheConfigFile().path; }

void StopSavingConfig() { TheConfigFile().savingStopped = true; }

void LoadConfig()
{
    if (!TheConfigFile().inForceUnsaved) {
        LoadConfig(OptionSettings::Instance(), ConfigPath());
    }
}

bool SaveConfig()
{
    auto& file = TheConfigFile();
    if (file.savingStopped) {
        file.inForceUnsaved = true;
        return false;
    }
    if (!SaveConfig(OptionSettings::Instance(), file.path)) {
        file.inForceUnsaved = true;
        if (!std::exchange(file.saveFailing, true)) {
            PlayerNotices::Tell(PlayerNotices::WithFileName(kOptionsSaveFailedText, file.path));
        }
        return false;
    }
    file.saveFailing = false;
    file.inForceUnsaved = false;
    return true;
}
