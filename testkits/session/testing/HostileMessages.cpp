/*
 * Turns a stream of bytes into messages for a session to receive, drawing each choice from the one
 * shared source, next. Next either emits raw bytes or has Command build one to three commands,
 * which NetworkCommand::WriteList encodes. Command fills a member's command itself, passes the
 * lower kinds to ServerCommand, and both use GameCommands for batches of game commands. The small
 * helpers at the end mix plausible values with extreme ones. The order of the draws matters: the
 * same bytes and members give the same message, so one more or one fewer draw changes everything
 * after it.
 */
#include "session/testing/HostileMessages.h"

#include <limits>

#include "model/command/CommandTable.h"
#include "session/NetworkCommands.h"

namespace KwM::Scenes::Testing {

namespace {

// The stages of the demo data and a few that have no file.
constexpr int32_t kStages[] = {MakeStageId(u'F', 1, 0), MakeStageId(u'F', 2, 1), MakeStageId(u'F', 6, 2),
                               MakeStageId(u'T', 1, 3), MakeStageId(u'F', 3, 1), MakeStageId(u'T', 9, 0)};

// Compares the id with the kId of each type in the list, since the type is only known at run time.
// The result stays null when no type has that id, which GameCommand checks for.
ReferencePtr<Game::Command> MakeGameCommand(uint8_t id)
{
    ReferencePtr<Game::Command> made;
    Game::CommandTypes::ForEach([&]<class T>() {
        if (T::kId == id) made = MakeReference<T>();
    });
    return made;
}

template <class T>
ReferencePtr<T> Make()
{
    return MakeReference<T>();
}

}  // namespace

// One byte decides both the sort of message and its size. Values 0 to 7, one in 32, give raw
// bytes; from 8 up the remainder by 3 sets the number of commands, so 8 gives three and 9 gives
// one. The raw length is a byte of its own, and 0 makes an empty message.
std::vector<uint8_t> HostileMessages::Next(const Members& members)
{
    const uint8_t shape = next();
    std::vector<uint8_t> bytes;
    if (shape < 8) {
        // Bytes that are no message at all.
        for (int count = next(); count > 0; --count) bytes.push_back(next());
        return bytes;
    }
    NetworkCommandList commands;
    for (int count = 1 + shape % 3; count > 0; --count) commands.push_back(Command(members));
    // The values are wild but the encoding is the regular one, so these messages can get past
    // decoding and reach the code that acts on them.
    NetworkCommand::WriteList(commands, bytes);
    return bytes;
}

ReferencePtr<NetworkCommand> HostileMessages::Command(const Members& members)
{
    const uint8_t kind = next() % NetworkCommand::kKindCount;
    // Relies on the server's kinds being numbered up to and including S2C_Message and the members'
    // kinds after it. A member's kind numbered lower would end in ServerCommand's default and come
    // out as a chat line.
    if (kind <= NetworkCommand_S2C_Message::kKind) return ServerCommand(kind);
    switch (kind) {
    case NetworkCommand_C2S_Name::kKind: {
        auto name = Make<NetworkCommand_C2S_Name>();
        name->memberId = MemberId(members);
        name->name = Text();
        return name;
    }
    case NetworkCommand_C2S_SelectPlayer::kKind: {
        auto select = Make<NetworkCommand_C2S_SelectPlayer>();
        select->memberId = MemberId(members);
        // Mostly heroines that exist, so that games still start now and then.
        select->heroine = next() % 4 == 0 ? next() : next() % 22;
        for (int32_t& level : select->upgrades) level = Level();
        return select;
    }
    case NetworkCommand_C2S_SelectTraps::kKind: {
        auto select = Make<NetworkCommand_C2S_SelectTraps>();
        select->memberId = MemberId(members);
        // Ids run from 0 to 23 here, while ServerCommand puts whole bytes into the same sort of
        // field.
        for (uint8_t& trap : select->trapIds) trap = next() % 24;
        for (auto& levels : select->trapLevels) {
            for (int32_t& level : levels) level = Level();
        }
        return select;
    }
    case NetworkCommand_C2S_SelectStage::kKind: {
        auto select = Make<NetworkCommand_C2S_SelectStage>();
        // The id is split by bits: 0x00460201 gives route 0x46, which is 'F', chapter 2 and
        // difficulty 1. The cast keeps just 16 bits of the route, so a negative id from Int32
        // leaves no sign bits behind. One time in eight the difficulty ignores the id and takes a
        // Value.
        const int32_t stage = StageId();
        select->routeLetter = static_cast<uint16_t>(stage >> 16);
        select->chapter = (stage >> 8) & 0xff;
        select->difficulty = next() % 8 == 0 ? Value() : stage & 0xff;
        return select;
    }
    case NetworkCommand_C2S_SelectDifficulty::kKind: {
        auto select = Make<NetworkCommand_C2S_SelectDifficulty>();
        select->difficulty = Value();
        return select;
    }
    case NetworkCommand_C2S_SelectCompleted::kKind: {
        auto completed = Make<NetworkCommand_C2S_SelectCompleted>();
        completed->clearedBefore = Value();
        return completed;
    }
    case NetworkCommand_C2S_FinishLoading::kKind: {
        auto loaded = Make<NetworkCommand_C2S_FinishLoading>();
        loaded->memberId = MemberId(members);
        return loaded;
    }
    case NetworkCommand_C2S_ExitGame::kKind: {
        auto exit = Make<NetworkCommand_C2S_ExitGame>();
        exit->value = Value();
        return exit;
    }
    case NetworkCommand_C2S_StartGame::kKind:
        return Make<NetworkCommand_C2S_StartGame>();
    case NetworkCommand_C2S_Ready::kKind: {
        auto ready = Make<NetworkCommand_C2S_Ready>();
        ready->memberId = MemberId(members);
        ready->ready = Value();
        return ready;
    }
    case NetworkCommand_C2S_GameCommand::kKind: {
        auto batch = Make<NetworkCommand_C2S_GameCommand>();
        batch->SetCommands(GameCommands());
        return batch;
    }
    case NetworkCommand_C2S_Message::kKind: {
        auto message = Make<NetworkCommand_C2S_Message>();
        message->text = Text();
        return message;
    }
    // Takes each kind that has no case above, so a newly added kind turns into this command until
    // it gets its own case. The list holds zero to three stages.
    default: {
        auto stages = Make<NetworkCommand_C2S_SendSelectableStage>();
        stages->memberId = MemberId(members);
        for (int count = next() % 4; count > 0; --count) {
            stages->stages.push_back({Route(), Value(), Value(), Value()});
        }
        return stages;
    }
    }
}

// Expects a kind no higher than S2C_Message's, as Command passes it. A kind without a case becomes
// a chat line.
ReferencePtr<NetworkCommand> HostileMessages::ServerCommand(uint8_t kind)
{
    switch (kind) {
    case NetworkCommand_S2C_WaitingPlayer::kKind:
        return Make<NetworkCommand_S2C_WaitingPlayer>();
    case NetworkCommand_S2C_StartGame::kKind: {
        auto start = Make<NetworkCommand_S2C_StartGame>();
        start->stageId = StageId();
        return start;
    }
    case NetworkCommand_S2C_AllPlayerFinishLoading::kKind:
        return Make<NetworkCommand_S2C_AllPlayerFinishLoading>();
    case NetworkCommand_S2C_SerializeRoom::kKind: {
        auto room = Make<NetworkCommand_S2C_SerializeRoom>();
        // The host id is drawn apart from the member ids below, so the snapshot may name a host
        // that is not in its list; the member ids may also repeat or be negative.
        room->hostMemberId = Value();
        room->routeLetter = Route();
        room->chapter = Value();
        room->counting = next() & 1;
        room->countdown = Value();
        room->parameter->difficulty = Value();
        room->parameter->clearedBefore = next() & 1;
        for (int count = next() % 5; count > 0; --count) {
            RoomMember member;
            member.memberId = Value();
            member.name = Text();
            room->members.push_back(member);
            // Each member is followed by one setup, so the two lists grow together and the same
            // index means the same member.
            Game::Common::PlayerSetup setup;
            setup.heroine = next();
            for (int32_t& level : setup.upgrades) level = Level();
            for (uint8_t& trap : setup.trapIds) trap = next();
            room->parameter->setups.push_back(setup);
        }
        return room;
    }
    case NetworkCommand_S2C_GameCommand::kKind: {
        auto batch = Make<NetworkCommand_S2C_GameCommand>();
        batch->SetCommands(GameCommands());
        return batch;
    }
    default: {
        auto message = Make<NetworkCommand_S2C_Message>();
        message->text = Text();
        return message;
    }
    }
}

// One draw in 16 makes a flood of 64 to 4096 commands in steps of 64: a second byte of 130 gives
// 130 % 64 = 2, so 64 * 3 = 192. Otherwise there are one to six. Null results are skipped, so the
// list can be shorter than the count.
Game::CommandList HostileMessages::GameCommands()
{
    Game::CommandList commands;
    // Now and then a flood of them in one message.
    const int count = next() < 16 ? 64 * (1 + next() % 64) : 1 + next() % 6;
    for (int i = 0; i < count; ++i) {
        if (ReferencePtr<Game::Command> command = GameCommand()) commands.push_back(command);
    }
    return commands;
}

ReferencePtr<Game::Command> HostileMessages::GameCommand()
{
    ReferencePtr<Game::Command> command = MakeGameCommand(next() % Game::CommandTypes::kCount);
    if (!command) return nullptr;
    // Any value in any field: its bytes are overwritten, and what still decodes is the command.
    Game::CommandList one{command};
    std::vector<uint8_t> bytes;
    Game::Command::WriteCommands(one, bytes);
    // The first three bytes stay as WriteCommands wrote them. Each later byte costs one draw, and
    // a second one when the first is odd, so about half of them change.
    for (size_t i = 3; i < bytes.size(); ++i) {
        if (next() & 1) bytes[i] = next();
    }
    Game::CommandList decoded;
    // When the altered bytes do not decode to exactly one command, the unaltered command is kept,
    // so a null never comes from here.
    if (Game::Command::ReadCommands(bytes, decoded) && decoded.size() == 1) command = decoded.front();
    // Object ids and player numbers that name what the game has, more often than chance would.
    const int32_t object = next() % 64;
    // Gives -1 to 3: a draw of 10 becomes -1 and a draw of 9 becomes 3. Both numbers are drawn
    // whatever the command's type, and they are set after decoding so that the overwritten bytes
    // cannot replace them.
    const int32_t player = static_cast<int32_t>(next() % 5) - 1;
    if (auto* state = Game::CommandCast<Game::Command_C2A_Player>(command.get())) state->objectId = object;
    if (auto* start = Game::CommandCast<Game::Command_C2S_Starting>(command.get())) start->playerNumber = player;
    if (auto* attack = Game::CommandCast<Game::Command_C2S_Attack>(command.get())) attack->objectId = object;
    if (auto* hit = Game::CommandCast<Game::Command_C2S_Damage>(command.get())) {
        hit->targetId = object;
        hit->attackerPlayerNumber = player;
    }
    if (auto* trap = Game::CommandCast<Game::Command_C2S_AddTrap>(command.get())) {
        trap->playerNumber = player;
        // Slots run from -1 to 4. This byte is drawn for this command type alone.
        trap->trapSlot = static_cast<int32_t>(next() % 6) - 1;
    }
    if (auto* sale = Game::CommandCast<Game::Command_C2S_SellTrap>(command.get())) sale->trapId = object;
    if (auto* change = Game::CommandCast<Game::Command_C2S_ChangeTrapSlots>(command.get())) change->playerNumber = player;
    return command;
}

// Remainders 3 and 4 both give the peer's own id, so about two in five commands come in its own
// name; the rest split between the host, another member and a Value.
int32_t HostileMessages::MemberId(const Members& members)
{
    switch (next() % 5) {
    case 0: return members.host;
    case 1: return members.other;
    case 2: return Value();
    default: return members.self;
    }
}

// Half of the draws give a small number from 0 to 7; the others give the two ends of the range, -1
// or four raw bytes. A call uses one, two or five bytes of the stream.
int32_t HostileMessages::Value()
{
    switch (next() % 8) {
    case 0: return std::numeric_limits<int32_t>::min();
    case 1: return std::numeric_limits<int32_t>::max();
    case 2: return -1;
    case 3: return Int32();
    default: return next() % 8;
    }
}

int32_t HostileMessages::Level() { return next() % 4 == 0 ? Value() : next() % 6; }

// A multiple of 4 is used as the letter itself, other even draws give F and odd ones T: 8 stays 8,
// 6 gives F and 7 gives T.
uint16_t HostileMessages::Route()
{
    const uint8_t pick = next();
    return pick % 4 == 0 ? static_cast<uint16_t>(pick) : pick % 2 == 0 ? u'F' : u'T';
}

// Draws below 200 pick from the table, so 15 gives entry 15 % 6 = 3; the other 56 values give a
// raw id.
int32_t HostileMessages::StageId()
{
    const uint8_t pick = next();
    return pick < 200 ? kStages[pick % std::size(kStages)] : Int32();
}

// Lengths 0 to 10 draw each unit, so zero units and unpaired surrogates can occur. A count of 11
// stands for the long line instead, which costs three more bytes however long it gets.
std::u16string HostileMessages::Text()
{
    const int count = next() % 12;
    if (count == 11) {
        // A line far longer than any a player can type: up to 256 Ki units of one.
        const size_t length = (size_t{next()} + 1) << 10;
        const uint8_t low = next();
        return std::u16string(length, static_cast<char16_t>(low | next() << 8));
    }
    std::u16string text;
    for (int left = count; left > 0; --left) {
        // The low byte has its own statement because C++ does not fix which operand of | is
        // evaluated first; two draws in one expression could swap the bytes between compilers.
        const uint8_t low = next();
        text.push_back(static_cast<char16_t>(low | next() << 8));
    }
    return text;
}

// Builds the number from its lowest byte up: 0x78, 0x56, 0x34, 0x12 give 0x12345678. Shifting
// unsigned values keeps a high top byte out of signed arithmetic until the final cast.
int32_t HostileMessages::Int32()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(next()) << (8 * i);
    return static_cast<int32_t>(value);
}

}  // namespace KwM::Scenes::Testing
