#pragma once

// The 19 session commands, one class per kind. Fields() lists, for the kinds whose fields simply
// follow one another, the fields in wire order: int32 values as they are, heroine and trap ids and
// route letters widened to int32 (the decoder keeps their low bits), texts as UTF-16 strings.

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "model/stage/StageUserParameter.h"
#include "session/GameCommandBatch.h"
#include "session/NetworkCommand.h"

namespace KwM::Scenes {

// One range of stages that a member has cleared; 14 bytes on the wire (the route letter as 2 bytes).
struct StageEntry {
    uint16_t routeLetter = 0;
    int32_t difficulty = 0;
    int32_t firstChapter = 0;
    int32_t lastChapter = 0;

    bool operator==(const StageEntry&) const = default;
};

// One member of a room, as the room model keeps it.
struct RoomMember {
    // Longest name the host keeps and a peer takes from a snapshot, in UTF-16 units.
    static constexpr size_t kMaxNameLength = 64;

    std::u16string name;
    int32_t memberId = 0;
    bool ready = false;
    bool loaded = false;  // its loading scene has finished
    std::vector<StageEntry> stages;

    bool operator==(const RoomMember&) const = default;
};

// (route letter << 16) | (chapter << 8) | difficulty.
constexpr int32_t MakeStageId(uint16_t routeLetter, int32_t chapter, int32_t difficulty)
{
    return (int32_t{routeLetter} << 16) | (chapter << 8) | difficulty;
}

// A stage id keeps route, chapter and difficulty in separate bytes, so each must fit its place.
constexpr bool IsValidStageChoice(uint16_t routeLetter, int32_t chapter, int32_t difficulty)
{
    return (routeLetter == u'F' || routeLetter == u'T') && chapter >= 1 && chapter <= 0xff && difficulty >= 0 &&
           difficulty <= 3;
}

// Server to every peer.

class NetworkCommand_S2C_WaitingPlayer : public NetworkCommandOf<0, NetworkCommand_S2C_WaitingPlayer> {
public:
    static auto Fields(auto&) { return std::tie(); }
};

class NetworkCommand_S2C_StartGame : public NetworkCommandOf<1, NetworkCommand_S2C_StartGame> {
public:
    int32_t stageId = 0;
    static auto Fields(auto& self) { return std::tie(self.stageId); }
};

class NetworkCommand_S2C_AllPlayerFinishLoading : public NetworkCommandOf<2, NetworkCommand_S2C_AllPlayerFinishLoading> {
public:
    static auto Fields(auto&) { return std::tie(); }
};

// The room snapshot. Member i and setup i of the parameter belong together; the two lists always
// have the same length.
class NetworkCommand_S2C_SerializeRoom : public NetworkCommandOf<3, NetworkCommand_S2C_SerializeRoom> {
public:
    int32_t hostMemberId = -1;
    uint16_t routeLetter = 'F';
    int32_t chapter = 1;
    bool counting = false;  // the start countdown runs
    int32_t countdown = 0;  // ticks left
    std::vector<RoomMember> members;
    ReferencePtr<Game::Common::StageUserParameter> parameter = MakeReference<Game::Common::StageUserParameter>();
};

class NetworkCommand_S2C_GameCommand : public NetworkCommandOf<4, NetworkCommand_S2C_GameCommand>,
                                       public GameCommandBatch {};

class NetworkCommand_S2C_Message : public NetworkCommandOf<5, NetworkCommand_S2C_Message> {
public:
    std::u16string text;
    static auto Fields(auto& self) { return std::tie(self.text); }
};

// Every peer to the host's server.

class NetworkCommand_C2S_Name : public NetworkCommandOf<6, NetworkCommand_C2S_Name> {
public:
    int32_t memberId = 0;
    std::u16string name;
    static auto Fields(auto& self) { return std::tie(self.memberId, self.name); }
};

class NetworkCommand_C2S_SelectPlayer : public NetworkCommandOf<7, NetworkCommand_C2S_SelectPlayer> {
public:
    int32_t memberId = 0;
    uint8_t heroine = Game::Common::kNoHeroineChosen;
    Game::Common::CommonUpgrades upgrades{};
    static auto Fields(auto& self) { return std::tie(self.memberId, self.heroine, self.upgrades); }
};

// On the wire each slot's trap id is followed by that slot's three levels.
class NetworkCommand_C2S_SelectTraps : public NetworkCommandOf<8, NetworkCommand_C2S_SelectTraps> {
public:
    int32_t memberId = 0;
    std::array<uint8_t, Game::Common::kTrapSlotCount> trapIds{};
    std::array<Game::Common::TrapLevels, Game::Common::kTrapSlotCount> trapLevels{};
};

class NetworkCommand_C2S_SelectStage : public NetworkCommandOf<9, NetworkCommand_C2S_SelectStage> {
public:
    uint16_t routeLetter = 0;
    int32_t chapter = 0;
    int32_t difficulty = 0;
    static auto Fields(auto& self) { return std::tie(self.routeLetter, self.chapter, self.difficulty); }
};

// Decoded, but sent by nothing; the host ignores it.
class NetworkCommand_C2S_SelectDifficulty : public NetworkCommandOf<10, NetworkCommand_C2S_SelectDifficulty> {
public:
    int32_t difficulty = 0;
    static auto Fields(auto& self) { return std::tie(self.difficulty); }
};

class NetworkCommand_C2S_SelectCompleted : public NetworkCommandOf<11, NetworkCommand_C2S_SelectCompleted> {
public:
    int32_t clearedBefore = 0;
    static auto Fields(auto& self) { return std::tie(self.clearedBefore); }
};

class NetworkCommand_C2S_FinishLoading : public NetworkCommandOf<12, NetworkCommand_C2S_FinishLoading> {
public:
    int32_t memberId = 0;
    static auto Fields(auto& self) { return std::tie(self.memberId); }
};

// Decoded, but sent by nothing; the host ignores it.
class NetworkCommand_C2S_ExitGame : public NetworkCommandOf<13, NetworkCommand_C2S_ExitGame> {
public:
    int32_t value = 0;
    static auto Fields(auto& self) { return std::tie(self.value); }
};

class NetworkCommand_C2S_StartGame : public NetworkCommandOf<14, NetworkCommand_C2S_StartGame> {
public:
    static auto Fields(auto&) { return std::tie(); }
};

class NetworkCommand_C2S_Ready : public NetworkCommandOf<15, NetworkCommand_C2S_Ready> {
public:
    int32_t memberId = 0;
    int32_t ready = 0;  // 1 ready, 0 cancelled
    static auto Fields(auto& self) { return std::tie(self.memberId, self.ready); }
};

class NetworkCommand_C2S_GameCommand : public NetworkCommandOf<16, NetworkCommand_C2S_GameCommand>,
                                       public GameCommandBatch {};

class NetworkCommand_C2S_Message : public NetworkCommandOf<17, NetworkCommand_C2S_Message> {
public:
    // Longest chat line the host passes on, in UTF-16 units: the sender's name in brackets and
    // one line of the room's chat input, with room to spare.
    static constexpr size_t kMaxTextLength = RoomMember::kMaxNameLength + 32;

    std::u16string text;
    static auto Fields(auto& self) { return std::tie(self.text); }
};

class NetworkCommand_C2S_SendSelectableStage : public NetworkCommandOf<18, NetworkCommand_C2S_SendSelectableStage> {
public:
    int32_t memberId = 0;
    std::vector<StageEntry> stages;
    static auto Fields(auto& self) { return std::tie(self.memberId, self.stages); }
};

}  // namespace KwM::Scenes
