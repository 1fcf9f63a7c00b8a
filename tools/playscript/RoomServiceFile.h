#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PlayScript {

// The game folder's room-service settings file, pointing the game at a name server for one run.
// The folder's own file comes back when this goes, so a kept folder never points the game at a
// service that is gone.
class RoomServiceFile {
public:
    // Nothing, after a message, when the address is not "HOST:PORT" or the file cannot be written.
    // `transport` is "udp" or "tcp".
    static std::unique_ptr<RoomServiceFile> Write(const std::filesystem::path& folder, const std::string& nameServer,
                                                  const std::string& transport = "udp");
    ~RoomServiceFile();
    RoomServiceFile(const RoomServiceFile&) = delete;
    RoomServiceFile& operator=(const RoomServiceFile&) = delete;

    // Whether the text can stand as the name server's address: a host and a port, with nothing
    // that would end the settings line or start another.
    static bool IsAddress(const std::string& text);

private:
    RoomServiceFile() = default;

    std::filesystem::path path_;
    std::optional<std::vector<uint8_t>> former_;
};

}  // namespace PlayScript
