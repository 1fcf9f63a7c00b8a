#include "data/OptionSettings.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/CheckedReader.h"
#include "data/FileBytes.h"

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

bool LoadConfig(OptionSettings& settings, const std::string& path)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes) {
        return false;
    }
    if (!ReadConfig(*bytes, settings)) {
        std::fprintf(stderr, "Options: \"%s\" is cut short; keeping the current settings\n", path.c_str());
        return false;
    }
    return true;
}

bool SaveConfig(const OptionSettings& settings, const std::string& path)
{
    RTS::BinaryWriter writer;
    WriteConfig(writer, settings);
    if (!writer.SaveToFile(path)) {
        std::fprintf(stderr, "Options: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

namespace {

std::string& TheConfigPath()
{
    static std::string path = kConfigFileName;
    return path;
}

}  // namespace

void SetConfigPath(std::string path) { TheConfigPath() = std::move(path); }

const std::string& ConfigPath() { return TheConfigPath(); }

void LoadConfig() { LoadConfig(OptionSettings::Instance(), ConfigPath()); }

void SaveConfig() { SaveConfig(OptionSettings::Instance(), ConfigPath()); }
