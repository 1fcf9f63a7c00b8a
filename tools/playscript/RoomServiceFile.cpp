#include "RoomServiceFile.h"

#include <cstdio>
#include <span>

#include "Settings.h"
#include "data/FileBytes.h"
#include "online/RoomServiceSettings.h"

namespace PlayScript {

namespace {

std::string LineFor(const std::string& nameServer) { return "name_server = " + nameServer + "\n"; }

bool WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    std::string problem;
    if (!ReplaceFile(path.string(), bytes, problem)) {
        std::fprintf(stderr, "playscript: cannot write %s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Judged by the game's own reader of the file, and whole: a text holding a line break would
// otherwise pass as two good lines.
bool RoomServiceFile::IsAddress(const std::string& text)
{
    Network::RoomServiceSettings settings;
    const bool taken = Network::ApplyRoomServiceFile(LineFor(text), settings).empty();
    return taken && text.find(':') != std::string::npos && settings.nameServer == std::u16string(text.begin(), text.end());
}

std::unique_ptr<RoomServiceFile> RoomServiceFile::Write(const std::filesystem::path& folder,
                                                        const std::string& nameServer, const std::string& transport)
{
    if (!IsAddress(nameServer)) {
        std::fprintf(stderr, "playscript: \"%s\" is not a room service's HOST:PORT\n", nameServer.c_str());
        return nullptr;
    }
    std::unique_ptr<RoomServiceFile> file(new RoomServiceFile());
    // The game reads this file from its folder when it makes its online transport.
    file->path_ = folder / Settings::kRoomServiceFile;
    file->former_ = ReadFileBytes(file->path_.string());
    const std::string line = LineFor(nameServer) + "transport = " + transport + "\n";
    if (!WriteBytes(file->path_, {reinterpret_cast<const uint8_t*>(line.data()), line.size()})) {
        return nullptr;
    }
    return file;
}

RoomServiceFile::~RoomServiceFile()
{
    if (former_) {
        WriteBytes(path_, *former_);
    } else {
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
}

}  // namespace PlayScript
