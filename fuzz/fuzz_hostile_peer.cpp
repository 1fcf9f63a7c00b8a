// A hosted room under attack: the host, an honest guest and a hostile member play the demo stages
// over an in-process room that names every sender as the relay does. The input is the hostile
// side's script: frames to wait, messages to send (forged server commands, commands in others'
// names, choices of any value, game commands for any player, bytes that are no message), floods of
// one message, members entering and leaving during games, and starts. After every step the host
// must still host, the guest's and the host's client worlds must play the game the server plays,
// and what the peers keep must stay bounded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "session/testing/HostedRoom.h"
#include "session/testing/HostileMessages.h"

namespace {

using namespace KwM::Scenes::Testing;

void Check(HostedRoom& room)
{
    if (const std::string trouble = room.Trouble(); !trouble.empty()) {
        std::fprintf(stderr, "hostile peer: %s\n", trouble.c_str());
        std::abort();
    }
}

// Frames one input may take: enough for a game of the demo stages and the lobby around it.
constexpr int kFramesPerInput = 1500;

void Frames(HostedRoom& room, int count, int& framesLeft)
{
    for (; count > 0 && framesLeft > 0; --count, --framesLeft) {
        room.Frame();
        Check(room);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostedRoom room(KW_DEMO_DATA_DIR);
    if (!room.IsOpen()) {
        std::fprintf(stderr, "hostile peer: the room did not open\n");
        std::abort();
    }
    FuzzInput input(data, size);
    HostileMessages messages([&input] { return input.Byte(); });
    HostileMessages::Members members{room.HostId(), room.GuestId(), room.Enter()};
    std::vector<int32_t> others;
    int framesLeft = kFramesPerInput;
    while (!input.Done() && framesLeft > 0) {
        const uint8_t action = input.Byte();
        switch (action >> 5) {
        case 0:
        case 1:
        case 2:
            Frames(room, 1 + action % 16, framesLeft);
            break;
        case 3:
            room.Post(members.self, messages.Next(members));
            break;
        case 4: {
            const std::vector<uint8_t> flood = messages.Next(members);
            for (int count = 8 * (1 + input.Byte() % 64); count > 0; --count) room.Post(members.self, flood);
            break;
        }
        case 5:
            if ((action & 1) != 0 && !others.empty()) {
                room.Leave(others.back());
                others.pop_back();
            } else if (others.size() < 8) {
                others.push_back(room.Enter());
            }
            break;
        case 6:
            // The hostile member leaves and comes back as a new member.
            room.Leave(members.self);
            members.self = room.Enter();
            break;
        default:
            room.StartGame();
            break;
        }
        Check(room);
    }
    // A second more, for whatever the last steps set going.
    int closing = 60;
    Frames(room, closing, closing);
    return 0;
}
