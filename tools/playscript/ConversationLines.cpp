/*
 * Keeps the lines of a battle's latest conversation, each with the number of frames it stood
 * complete on screen. Record, called after each frame, builds the list, and Unseen names the lines
 * that went too soon.
 */
#include "ConversationLines.h"

#include <algorithm>

#include "base/TextConversion.h"
#include "battle/Battle.h"
#include "model/client/World.h"

namespace PlayScript {

namespace {

constexpr uint8_t kConversationPhase = 1;

bool Drawn(const std::vector<eng::core::DrawRecord>& draws, const std::u16string& text)
{
    return std::any_of(draws.begin(), draws.end(), [&](const eng::core::DrawRecord& draw) {
        return draw.kind == eng::core::DrawRecord::Kind::Text && draw.text == text;
    });
}

}  // namespace

void ConversationLines::Record(const Kw::Game::Battle* battle, const std::vector<eng::core::DrawRecord>& draws)
{
    const KwM::Game::World* world = battle != nullptr ? battle->GetFieldWorld() : nullptr;
    const bool open = world != nullptr && world->phase == kConversationPhase;
    // Clearing at the opening, not at the close, lets Unseen still judge a conversation that has
    // ended.
    if (open && !open_) {
        lines_.clear();
    }
    open_ = open;
    const KwM::Game::ConversationView* view = open ? &battle->GetConversationView() : nullptr;
    if (view == nullptr || view->text.empty()) {
        return;
    }
    // A line grows one character at a time; any other text is the next line.
    if (lines_.empty() || !view->text.starts_with(lines_.back().text)) {
        lines_.emplace_back();
    }
    lines_.back().text = view->text;
    // A frame counts only when the view is waiting and a single text draw equals the whole line.
    if (view->waiting && Drawn(draws, view->text)) {
        ++lines_.back().wholeFrames;
    }
}

std::string ConversationLines::Unseen(int32_t frames) const
{
    // The line on screen has not gone yet.
    const size_t gone = open_ && !lines_.empty() ? lines_.size() - 1 : lines_.size();
    // Of three lines, two have gone while the conversation is open, and all three once it closes.
    // With none gone the answer is a problem too, so a check made too early does not pass.
    if (gone == 0) {
        return "no line of a conversation has gone yet";
    }
    std::string problem;
    for (size_t i = 0; i < gone; ++i) {
        if (lines_[i].wholeFrames < frames) {
            problem += (problem.empty() ? "" : "; ") + RTS::Utf16ToUtf8String(lines_[i].text) + " stood whole for " +
                       std::to_string(lines_[i].wholeFrames) + " frames";
        }
    }
    return problem;
}

}  // namespace PlayScript
