#include <algorithm>

#include "AssetSteps.h"
#include "Settings.h"
#include "data/FileBytes.h"
#include "engine/core/impl/PackageWriter.h"
#include "engine/core/impl/Utf.h"

namespace DemoData {

namespace {

// The game's own data goes into the password package; pictures, fonts, sounds and effects into
// "Data01.pack".
bool IsGameData(const std::string& name)
{
    for (const char* folder : {"Parameter/", "Stage/", "StageAccessory/", "Conversation/"}) {
        if (name.starts_with(folder)) {
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> ToBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

}  // namespace

bool WritePackages(const Context& context)
{
    using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    Entries data, assets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(context.output)) {
        const std::string name = std::filesystem::relative(entry.path(), context.output).generic_string();
        if (!entry.is_regular_file() || name.starts_with(".")) {
            continue;
        }
        auto bytes = ReadFileBytesReporting(entry.path().string());
        if (!bytes) {
            return false;
        }
        (IsGameData(name) ? data : assets).emplace_back(name, std::move(*bytes));
    }
    // Each package names itself, so that neither is ever empty (libzip writes no empty archive).
    data.emplace_back("PackageInfo.txt", ToBytes("Data.pack: parameter, stage and conversation files\n"));
    assets.emplace_back("PackageInfo.txt", ToBytes("Data01.pack: pictures, layouts, fonts, sounds and effects\n"));
    // A stable order keeps the packages the same from one build to the next.
    for (Entries* entries : {&data, &assets}) {
        std::sort(entries->begin(), entries->end());
    }
    return eng::core::WritePackage((context.gameDir / "Data.pack").string(), data,
                                   eng::core::ToUtf8(Settings::kPackagePassword)) &&
           eng::core::WritePackage((context.gameDir / "Data01.pack").string(), assets, "");
}

}  // namespace DemoData
