/*
 * Holds the state of one room, lets the host step the stage choice, and turns the room into
 * snapshots and back. On a peer a step only works out a route, stage and difficulty and sends them
 * through the session; the fields change later, when ApplySnapshot takes the host's answer. The
 * steps go on only when CanChoose holds, as they then use the session pointer unchecked. Update
 * runs the sessions first, so what they deliver to this room is in place before it looks for a
 * lost connection or a departed host.
 */
#include "session/OnlineRoomModel.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "session/SceneGameClient.h"
#include "session/SessionSlots.h"

namespace KwM::Scenes {

namespace {

constexpr int32_t kDifficulties = 4;
// A difficulty search goes round the four difficulties and a little beyond, then gives up.
constexpr int kSearchSteps = 6;
// The stage step's range starts wider than any stage list and is taken only within these bounds.
constexpr int32_t kRangeLow = -100;
constexpr int32_t kRangeHigh = 100;
constexpr int32_t kLastStage = 50;
constexpr int32_t kTicksPerSecond = 60;

using Tally = std::array<size_t, kDifficulties>;

ReferencePtr<Game::Common::StageUserParameter> CopyParameter(const Game::Common::StageUserParameter& parameter)
{
    // Copied field by field: a field added to the parameter that peers need must be added here
    // too, or snapshots and copies carry its default.
    auto copy = MakeReference<Game::Common::StageUserParameter>();
    copy->difficulty = parameter.difficulty;
    copy->clearedBefore = parameter.clearedBefore;
    copy->setups = parameter.setups;
    return copy;
}

// For each difficulty, the members with at least one entry of it that the filter takes. A member
// counts once however many such entries it lists, so a full tally means every member offers it.
template <class Filter>
Tally TallyMembers(const std::vector<RoomMember>& members, Filter takes)
{
    Tally tally{};
    for (const RoomMember& member : members) {
        std::array<bool, kDifficulties> offers{};
        for (const StageEntry& entry : member.stages) {
            // The range test comes before the write because the level, which comes from a member's
            // list, indexes a four-element array.
            if (entry.difficulty >= 0 && entry.difficulty < kDifficulties && takes(entry)) offers[entry.difficulty] = true;
        }
        for (int32_t level = 0; level < kDifficulties; ++level) tally[level] += offers[level] ? 1 : 0;
    }
    return tally;
}

// With no members, the zero tally equals the zero count, so each level from 0 to 3 passes.
bool OfferedByAll(const Tally& tally, int32_t level, size_t memberCount)
{
    return level >= 0 && level < kDifficulties && tally[level] == memberCount;
}

// Wraps at both ends: back from 0 gives (0 + 3) % 4 = 3, on from 3 gives 0. Adding the count first
// keeps the left side of % from going negative. Any other direction leaves the level as it is.
int32_t StepDifficulty(int32_t level, int32_t direction)
{
    if (direction == OnlineRoomModel::kBackward) return (level + kDifficulties - 1) % kDifficulties;
    if (direction == OnlineRoomModel::kForward) return (level + 1) % kDifficulties;
    return level;
}

// The first difficulty from the current one in the direction that every member offers, or the
// current one when none is.
int32_t SearchDifficulty(const Tally& tally, size_t memberCount, int32_t current, int32_t direction)
{
    int32_t level = current;
    // Forward from 1 this tries 2, 3, 0, 1, 2, 3. The current level comes up fourth, so the result
    // equals it when no other level is offered, and callers read that as nothing found.
    for (int step = 0; step < kSearchSteps; ++step) {
        level = StepDifficulty(level, direction);
        if (OfferedByAll(tally, level, memberCount)) return level;
    }
    return current;
}

std::string RouteText(uint16_t route)
{
    return route >= u'A' && route <= u'Z' ? std::string(1, static_cast<char>(route)) : std::to_string(route);
}

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

}  // namespace

void OnlineRoomModel::Update()
{
    if (SceneGameClient* offline = GetOfflineSession()) offline->Update();
    if (SceneGameClient* online = GetOnlineSession()) online->Update();
    if (session == nullptr) return;
    if (session->GetState() == kClientDisconnected) {
        // The callback runs before the session is closed and let go. Once the pointer is null,
        // later updates stop at the test above, and the choice steps and chat do nothing.
        NotifyOnce(connectionLost);
        session->Close();
        session = nullptr;
    } else if (session->IsHostLeft() && session->GetState() == kClientInRoom) {
        // Told once the session is back in its room: a room that fades in while the game still
        // ends has no room to leave yet.
        NotifyOnce(hostLeft);
    }
}

void OnlineRoomModel::NotifyOnce(const Notice<>& callback)
{
    if (notified) return;
    // Set before the call, so a callback that leads back here does not fire a second time.
    notified = true;
    callback();
}

bool OnlineRoomModel::IsStageSelectableByAll(uint16_t route, int32_t chapterNumber, int32_t difficultyLevel) const
{
    return std::ranges::all_of(members, [&](const RoomMember& member) {
        // A single entry must match route, difficulty and range together; two entries that each
        // match a part do not add up.
        return std::ranges::any_of(member.stages, [&](const StageEntry& entry) {
            return entry.routeLetter == route && entry.difficulty == difficultyLevel &&
                   entry.firstChapter <= chapterNumber && chapterNumber <= entry.lastChapter;
        });
    });
}

bool OnlineRoomModel::IsStageKnownByAll(uint16_t route) const
{
    return std::ranges::all_of(members, [&](const RoomMember& member) {
        return std::ranges::any_of(member.stages, [&](const StageEntry& entry) { return entry.routeLetter == route; });
    });
}

bool OnlineRoomModel::CanChoose() const
{
    return session != nullptr && !counting && session->OwnId() == hostMemberId;
}

// Needs a session, which callers make sure of through CanChoose. Nothing in this room changes
// here.
void OnlineRoomModel::SendChoice(uint16_t route, int32_t chapterNumber, int32_t difficultyLevel) const
{
    session->SendSelectStage(route, chapterNumber, difficultyLevel);
}

void OnlineRoomModel::ChangeDifficulty(int32_t direction)
{
    if (!CanChoose()) return;
    const Tally here = TallyMembers(members, [&](const StageEntry& entry) {
        return entry.routeLetter == routeLetter && entry.firstChapter <= chapter && chapter <= entry.lastChapter;
    });
    if (const int32_t level = SearchDifficulty(here, members.size(), difficulty, direction); level != difficulty) {
        SendChoice(routeLetter, chapter, level);
        return;
    }
    // No other difficulty offers this stage to everyone: take one that offers the route's first.
    const Tally route = TallyMembers(members, [&](const StageEntry& entry) { return entry.routeLetter == routeLetter; });
    if (const int32_t level = SearchDifficulty(route, members.size(), difficulty, direction); level != difficulty) {
        // Say stage 5 is chosen and two members list difficulty 2 up to stages 6 and 3: the first
        // tally is 1 of 2 and fails, the route tally is 2 of 2, so stage 1 is sent. This relies on
        // entries that begin at stage 1, as ClearedStageEntries makes them.
        SendChoice(routeLetter, 1, level);
    }
}

void OnlineRoomModel::ToggleRoute()
{
    if (!CanChoose()) return;
    const uint16_t other = routeLetter == u'T' ? u'F' : u'T';
    const Tally tally = TallyMembers(members, [&](const StageEntry& entry) { return entry.routeLetter == other; });
    if (OfferedByAll(tally, difficulty, members.size())) {
        SendChoice(other, 1, difficulty);
        return;
    }
    // The current difficulty was tried first; now the lowest one offered by all wins. With none,
    // nothing is sent and the route stays.
    for (int32_t level = 0; level < kDifficulties; ++level) {
        if (OfferedByAll(tally, level, members.size())) {
            SendChoice(other, 1, level);
            return;
        }
    }
}

void OnlineRoomModel::ChangeStage(int32_t direction)
{
    if (!CanChoose()) return;
    // Narrowed to the overlap of the matching entries: 1 to 6 and 1 to 4 give 1 to 4, so a step on
    // from 4 wraps to 1 and a step back from 1 wraps to 4.
    int32_t low = kRangeLow;
    int32_t high = kRangeHigh;
    for (const RoomMember& member : members) {
        for (const StageEntry& entry : member.stages) {
            if (entry.routeLetter != routeLetter || entry.difficulty != difficulty) continue;
            low = std::max(low, entry.firstChapter);
            high = std::min(high, entry.lastChapter);
        }
    }
    // When no entry matches, the limits are still -100 and 100, and the step ends here without
    // sending.
    if (low < 0 || high > kLastStage) return;
    int32_t next = direction == kBackward ? chapter - 1 : direction == kForward ? chapter + 1 : chapter;
    if (next < low) {
        next = high;
    } else if (next > high) {
        next = low;
    }
    SendChoice(routeLetter, next, difficulty);
}

void OnlineRoomModel::SendChat(const std::u16string& text)
{
    std::u16string trimmed = text;
    while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.pop_back();
    if (trimmed.empty() || session == nullptr) return;
    // The line is not added to the chat here; it shows once the host's relayed message reaches
    // AddChatLine.
    session->SendMessage(u"(" + GetPlayerName() + u")" + trimmed);
}

void OnlineRoomModel::AddChatLine(const std::u16string& text)
{
    chatLines.push_back(text);
    if (chatLines.size() > kChatLines) chatLines.pop_front();
    chat();
}

std::u16string OnlineRoomModel::GetReadyText() const
{
    if (!counting) return kWaitingText;
    // Whole seconds, rounded down: 179 ticks show 2, and the last 59 show 0. The digits are ASCII,
    // so each char widens directly to one UTF-16 unit.
    const std::string seconds = std::to_string(countdown / kTicksPerSecond);
    return {seconds.begin(), seconds.end()};
}

ReferencePtr<NetworkCommand_S2C_SerializeRoom> OnlineRoomModel::MakeSerializeRoomCommand() const
{
    auto snapshot = MakeReference<NetworkCommand_S2C_SerializeRoom>();
    snapshot->hostMemberId = hostMemberId;
    snapshot->routeLetter = routeLetter;
    snapshot->chapter = chapter;
    snapshot->members = members;
    // The difficulty travels only inside the parameter, and ApplySnapshot reads it from there;
    // changing the room's own difficulty field alone would not reach the peers.
    snapshot->parameter = CopyParameter(*parameter);
    snapshot->counting = counting;
    snapshot->countdown = countdown;
    return snapshot;
}

std::string OnlineRoomModel::SnapshotFault(const NetworkCommand_S2C_SerializeRoom& snapshot)
{
    if (!snapshot.parameter) return "it has no setups";
    const size_t count = snapshot.members.size();
    // Setups are matched to members by index, so the two lists must have the same length.
    if (count != snapshot.parameter->setups.size()) {
        return std::to_string(count) + " members but " + std::to_string(snapshot.parameter->setups.size()) + " setups";
    }
    if (count > kMaxMembers) return std::to_string(count) + " members, more than " + std::to_string(kMaxMembers);
    if (!IsValidStageChoice(snapshot.routeLetter, snapshot.chapter, snapshot.parameter->difficulty)) {
        return "no such stage: route " + RouteText(snapshot.routeLetter) + ", stage " + std::to_string(snapshot.chapter) +
               ", difficulty " + std::to_string(snapshot.parameter->difficulty);
    }
    for (const RoomMember& member : snapshot.members) {
        if (member.name.size() > RoomMember::kMaxNameLength) {
            return "the name of member " + std::to_string(member.memberId) + " has " + std::to_string(member.name.size()) +
                   " units, more than " + std::to_string(RoomMember::kMaxNameLength);
        }
    }
    return {};
}

bool OnlineRoomModel::ApplySnapshot(const NetworkCommand_S2C_SerializeRoom& snapshot)
{
    if (const std::string fault = SnapshotFault(snapshot); !fault.empty()) {
        std::fprintf(stderr, "Room: the host's room snapshot is refused: %s\n", fault.c_str());
        return false;
    }
    hostMemberId = snapshot.hostMemberId;
    routeLetter = snapshot.routeLetter;
    chapter = snapshot.chapter;
    difficulty = snapshot.parameter->difficulty;
    parameter = snapshot.parameter;
    members = snapshot.members;
    counting = snapshot.counting;
    // The tick sounds as the countdown leaves a whole second, and as it is set back from one.
    if (snapshot.countdown != countdown && countdown % kTicksPerSecond == 0) countdownTick();
    // Stored after the tick test, which needs the old value: going from 180 to 179 ticks sounds,
    // 179 to 178 does not.
    countdown = snapshot.countdown;
    roomUpdated();
    return true;
}

void OnlineRoomModel::SpendReadiness()
{
    for (RoomMember& member : members) member.ready = false;
    // The countdown value stays as it was; clearing this flag is enough to bring back the waiting
    // text and let the host choose again.
    counting = false;
}

OnlineRoomModel OnlineRoomModel::Copy() const
{
    OnlineRoomModel copy = *this;
    // The plain copy above shares the parameter object, so it is replaced before the copy is
    // handed out.
    copy.parameter = CopyParameter(*parameter);
    return copy;
}

}  // namespace KwM::Scenes
