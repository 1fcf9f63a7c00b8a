#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "session/network/NativeClient.h"
#include "session/network/NativeSocket.h"

namespace Network::Testing {

// A port on 127.0.0.1 that nothing listens on right now.
inline uint16_t FreePort()
{
    const NativeSocket probe = NativeSocket::Listen("127.0.0.1", 0, 1);
    return probe.LocalPort();
}

// Polls until the condition holds or a few seconds have passed; returns the condition.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A "Network.txt" of its own for one test.
class NetworkFileFixture {
public:
    explicit NetworkFileFixture(const std::string& name)
        // The process id keeps two test runs on one machine from pointing each other's clients.
        : path_(std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(getpid()) + "_Network.txt"))
    {
        std::filesystem::remove(path_);
    }
    ~NetworkFileFixture() { std::filesystem::remove(path_); }

    void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
    void Point(uint16_t port) const { Write("127.0.0.1\r\n" + std::to_string(port)); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A native client that records what its callbacks report.
struct RecordingPeer {
    RecordingPeer(const std::string& networkFile, int32_t mode) : client(networkFile)
    {
        client.SetMode(mode);
        client.SetJoinCallback([this](int32_t id) { joins.push_back({id, client.GetOwnId()}); });
        client.SetLeaveCallback([this](int32_t id) { leaves.push_back(id); });
        client.SetReceiveCallback([this](const std::vector<uint8_t>& bytes, int32_t sender) {
            messages.push_back(bytes);
            senders.push_back(sender);
        });
        client.Connect();
        client.Service();
    }

    struct Join {
        int32_t joinedId;
        int32_t ownIdInsideCallback;
        bool operator==(const Join&) const = default;
    };

    bool Send(const std::string& text)
    {
        return client.Send(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : messages) {
            texts.emplace_back(message.begin(), message.end());
        }
        return texts;
    }

    NativeClient client;
    std::vector<Join> joins;
    std::vector<int32_t> leaves;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<int32_t> senders;
};

}  // namespace Network::Testing
