#include "RoomServiceFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Settings.h"

namespace PlayScript {

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())).flush());
}

}  // namespace

bool RoomServiceFile::IsAddress(const std::string& text)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6) {
        return false;
    }
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f && c != '#'; });
    return printable && text.find_first_not_of("0123456789", colon + 1) == std::string::npos;
}

std::unique_ptr<RoomServiceFile> RoomServiceFile::Write(const std::filesystem::path& folder, const std::string& nameServer)
{
    if (!IsAddress(nameServer)) {
        std::fprintf(stderr, "playscript: \"%s\" is not a room service's HOST:PORT\n", nameServer.c_str());
        return nullptr;
    }
    std::unique_ptr<RoomServiceFile> file(new RoomServiceFile());
    // The game reads this file from its folder when it makes its online transport.
    file->path_ = folder / Settings::kRoomServiceFile;
    file->former_ = ReadText(file->path_);
    if (!WriteText(file->path_, "name_server = " + nameServer + "\n")) {
        std::fprintf(stderr, "playscript: cannot write %s\n", file->path_.c_str());
        return nullptr;
    }
    return file;
}

RoomServiceFile::~RoomServiceFile()
{
    if (former_) {
        WriteText(path_, *former_);
    } else {
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
}

}  // namespace PlayScript
