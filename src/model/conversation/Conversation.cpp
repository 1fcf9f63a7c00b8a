/*
 * Plays a parsed conversation script update by update and gathers what a window has to show and
 * play. LoadScript fills pending_; Update moves a batch of commands into running_, lets those
 * still running act on the layers, the text and the request lists, and starts the next batch once
 * none of them runs. Draw copies the result into the caller's view. The sound, voice and music
 * lists are emptied at the start of each Update, so their contents have to be fetched before the
 * next one.
 */
#include "model/conversation/Conversation.h"

#include <algorithm>
#include <utility>

#include "model/common/DataFileReader.h"

namespace KwM::Game {

namespace {

// Each command takes at least its int32 kind.
constexpr size_t kSmallestCommandBytes = 4;

// A message or a sync closes the batch that StartCommands starts; the commands after it stay
// pending until the whole batch has finished.
bool EndsStart(const ConversationCommand& command)
{
    return command.GetKind() == ConversationCommand::kSync || command.GetKind() == ConversationCommand::kShowMessage;
}

// Maps a fade of 0 to 1 onto 0-255 and cuts off the fraction: 0.5 gives 127, 1.0 gives 255.
int32_t Opacity(float fade)
{
    return static_cast<int32_t>(fade * 255.0f);
}

}  // namespace

bool ConversationScript::Read(const std::vector<uint8_t>& bytes, std::string& error)
{
    Common::DataFileReader in(bytes);
    const int32_t first = in.ReadInt32("the script header");
    version = 0;
    int32_t count = first;
    // A first number of 1025 means version 1, with the count in the next int32; a first number of
    // 12 means version 0 and 12 commands.
    if (first >= kVersionBase) {
        version = first - kVersionBase;
        count = in.ReadInt32("the script header");
    }
    // Checked before the loop, so that a damaged count cannot drive it: with 40 bytes left, a
    // count of 10 passes and 11 fails.
    if (!in.Failed() && (count < 0 || static_cast<size_t>(count) > in.Remaining() / kSmallestCommandBytes)) {
        in.Fail("the command count (" + std::to_string(count) + ") is more than the script holds");
    }
    commands.clear();
    for (int32_t i = 0; i < count && !in.Failed(); ++i) {
        // A kind outside 0-13 makes no command and reads nothing more.
        auto command = ConversationCommand::Create(in.ReadInt32("a command kind"));
        // A skipped kind leaves no entry, so commands can end up shorter than the count in the
        // header.
        if (command) {
            command->ReadFields(in, version);
            commands.push_back(std::move(command));
        }
    }
    // A script is taken whole or not at all: one bad field also drops the commands read before it.
    if (in.Failed()) {
        commands.clear();
        error = "conversation script: " + in.Error();
        return false;
    }
    return true;
}

void ConversationScript::Write(RTS::BinaryWriter& out) const
{
    if (version > 0) {
        out.WriteInt32(kVersionBase + version);
    }
    // The count comes from the list itself, so kinds that Read skipped are not counted.
    out.WriteInt32(static_cast<int32_t>(commands.size()));
    for (const auto& command : commands) {
        out.WriteInt32(command->GetKind());
        command->WriteFields(out, version);
    }
}

bool Conversation::LoadScript(const std::vector<uint8_t>& bytes)
{
    Reset();
    // Reset leaves the error text alone, so the message of an earlier load is removed here.
    loadError_.clear();
    ConversationScript script;
    if (!script.Read(bytes, loadError_)) {
        return false;
    }
    pending_.assign(script.commands.begin(), script.commands.end());
    return true;
}

// Leaves moon_, date_, place_ and loadError_ as they are, so the last moon, date and place outlive
// a finished or skipped conversation.
void Conversation::Reset()
{
    pending_.clear();
    layers_.clear();
    running_.clear();
    speaker_.clear();
    text_.clear();
    waiting_ = false;
    soundEffects_.clear();
    voices_.clear();
    music_.clear();
}

// Covers the whole script, unlike waiting_, which is set only while a fully shown message is held
// for the player.
bool Conversation::IsWaiting() const
{
    return !pending_.empty() ||
           std::any_of(running_.begin(), running_.end(), [](const auto& state) { return state.IsRunning(); });
}

ConversationLayer& Conversation::GetLayer(int32_t index)
{
    // Index -1 gives layer 0; index 3 with one layer present grows the list to four. Growing can
    // move the layers, so a reference from an earlier call must not be used after a call that may
    // add one.
    const size_t wanted = static_cast<size_t>(std::max(index, 0)) + 1;
    if (layers_.size() < wanted) {
        layers_.resize(wanted);
    }
    return layers_[wanted - 1];
}

void Conversation::Update(bool advance, bool fast)
{
    soundEffects_.clear();
    voices_.clear();
    music_.clear();
    // The next batch waits for the slowest command of this one: a message confirmed early does not
    // cut off a slide that is still running.
    if (std::none_of(running_.begin(), running_.end(), [](const auto& state) { return state.IsRunning(); })) {
        running_.clear();
        StartCommands();
    }
    for (auto& state : running_) {
        if (state.IsRunning()) {
            Act(state, advance, fast);
            // Counted after Act, so a command sees elapsed 0 at its first update. ShowMessage
            // relies on this step when it sets or lowers elapsed itself.
            ++state.elapsed;
        }
    }
}

void Conversation::FastForward(int32_t updates)
{
    std::vector<std::u16string> soundEffects;
    std::vector<std::u16string> voices;
    std::vector<ConversationMusic> music;
    const auto keep = [](auto& kept, auto& requested) { kept.insert(kept.end(), requested.begin(), requested.end()); };
    for (int32_t i = 0; i < updates; ++i) {
        // Update empties the request lists each time, so they are copied out after every round and
        // put back at the end. With zero updates the lists end up empty.
        Update(true, true);
        keep(soundEffects, soundEffects_);
        keep(voices, voices_);
        keep(music, music_);
    }
    soundEffects_ = std::move(soundEffects);
    voices_ = std::move(voices);
    music_ = std::move(music);
}

// Starts every command up to and including the next sync or message, so that all commands between
// two messages run together.
void Conversation::StartCommands()
{
    while (!pending_.empty()) {
        ConversationCommandState state;
        state.command = std::move(pending_.front());
        pending_.pop_front();
        if (state.command->GetKind() == ConversationCommand::kTransitPosition) {
            // The slide's starting point is fixed here, because TransitPosition overwrites the
            // layer's current position at every update and needs the original one to blend from.
            const auto& transit = static_cast<const ConversationCommandTransitPosition&>(*state.command);
            const ConversationLayer& layer = GetLayer(transit.layer);
            state.startX = layer.currentX;
            state.startY = layer.currentY;
        }
        // Asked before the push, which moves the command out of state.
        const bool last = EndsStart(*state.command);
        running_.push_back(std::move(state));
        if (last) {
            break;
        }
    }
}

void Conversation::Act(ConversationCommandState& state, bool advance, bool fast)
{
    const ConversationCommand& command = *state.command;
    switch (command.GetKind()) {
    case ConversationCommand::kShowMessage:
        ShowMessage(state, advance, fast);
        break;
    case ConversationCommand::kSetImage: {
        const auto& image = static_cast<const ConversationCommandSetImage&>(command);
        ConversationLayer& layer = GetLayer(image.layer);
        // The slot is used as an index unchecked; the script reader lets only 0 and 1 through.
        layer.imageNames[image.slot] = image.imageName;
        layer.anchors[image.slot] = image.anchor;
        break;
    }
    case ConversationCommand::kTransitPosition:
        TransitPosition(state);
        break;
    case ConversationCommand::kTransitLayer:
        TransitLayer(state);
        break;
    case ConversationCommand::kSetMoon:
        moon_ = static_cast<const ConversationCommandSetMoon&>(command).moon;
        break;
    case ConversationCommand::kSetDate: {
        const auto& date = static_cast<const ConversationCommandSetDate&>(command);
        date_[0] = date.date[0];
        date_[1] = date.date[1];
        break;
    }
    case ConversationCommand::kSetPlace:
        place_ = static_cast<const ConversationCommandSetPlace&>(command).place;
        break;
    case ConversationCommand::kPlayBGM: {
        const auto& play = static_cast<const ConversationCommandPlayBGM&>(command);
        // Requested during fast-forward too, unlike sounds and voices, so the music still follows
        // the script.
        music_.push_back({play.musicName, {play.values[0], play.values[1]}});
        break;
    }
    case ConversationCommand::kPlaySE:
        if (!fast) {
            soundEffects_.push_back(static_cast<const ConversationCommandPlaySE&>(command).soundName);
        }
        break;
    case ConversationCommand::kPlayVoice:
        if (!fast) {
            voices_.push_back(static_cast<const ConversationCommandPlayVoice&>(command).voiceName);
        }
        break;
    default:  // sync and the music commands the music player reads itself
        break;
    }
}

// Shows as many UTF-16 units as updates have passed. With length 5 and elapsed 2, two units show;
// a confirm then sets elapsed to 4, Update raises it to 5, and the next update shows the full
// text. A further confirm is needed to finish the message.
void Conversation::ShowMessage(ConversationCommandState& state, bool advance, bool fast)
{
    const auto& message = static_cast<const ConversationCommandShowMessage&>(*state.command);
    const int32_t length = message.GetWaitTime();
    speaker_ = message.speaker;
    text_ = message.text.substr(0, static_cast<size_t>(std::min(state.elapsed, length)));
    if (state.elapsed < length) {
        if (advance) {
            state.elapsed = length - 1;  // the whole text shows at the next update
        }
        return;
    }
    if (advance) {
        waiting_ = false;
        if (!fast) {
            soundEffects_.push_back(kMessageCompleteSound);
        }
    } else {
        waiting_ = true;
        // Cancels the increment in Update, so elapsed stays at length and this branch is taken
        // again until a confirm arrives.
        --state.elapsed;  // held until the player confirms
    }
}

void Conversation::TransitPosition(ConversationCommandState& state)
{
    const auto& transit = static_cast<const ConversationCommandTransitPosition&>(*state.command);
    // With a duration of 6, w runs from 0 at the first update to 1 at elapsed 6. A duration of
    // zero or less puts the layer on its target at once and avoids the division.
    const float w = transit.duration <= 0 ? 1.0f : static_cast<float>(state.elapsed) / static_cast<float>(transit.duration);
    ConversationLayer& layer = GetLayer(transit.layer);
    layer.previousX = layer.currentX;
    layer.previousY = layer.currentY;
    layer.currentX = state.startX * (1.0f - w) + transit.targetX * w;
    layer.currentY = state.startY * (1.0f - w) + transit.targetY * w;
}

void Conversation::TransitLayer(ConversationCommandState& state)
{
    const auto& transit = static_cast<const ConversationCommandTransitLayer&>(*state.command);
    ConversationLayer& layer = GetLayer(transit.layer);
    if (transit.duration <= 0) {
        layer.fadePrevious = 1.0f;
        layer.fadeCurrent = 1.0f;
    } else {
        // The fade is the opacity of image 1; Draw gives image 0 the remainder.
        layer.fadePrevious = layer.fadeCurrent;
        layer.fadeCurrent = static_cast<float>(state.elapsed) / static_cast<float>(transit.duration);
    }
    if (state.elapsed == transit.duration) {
        // The image faded in becomes image 0 at full opacity.
        std::swap(layer.imageNames[0], layer.imageNames[1]);
        std::swap(layer.anchors[0], layer.anchors[1]);
        // The fades are mirrored along with the swap, so nothing jumps on screen. With a duration
        // of 6, 5/6 and 1 become 1/6 and 0: the new image 0 is still drawn going from 5/6 to full
        // opacity.
        layer.fadePrevious = 1.0f - layer.fadePrevious;
        layer.fadeCurrent = 1.0f - layer.fadeCurrent;
    }
}

// Looks only at pending commands, as started ones have already made their request. The result is
// in script order; moon, date and place commands that were skipped take no effect.
std::vector<ConversationMusic> Conversation::ApplyMusicCommands()
{
    std::vector<ConversationMusic> music;
    for (const auto& command : pending_) {
        if (command->GetKind() == ConversationCommand::kPlayBGM) {
            const auto& play = static_cast<const ConversationCommandPlayBGM&>(*command);
            music.push_back({play.musicName, {play.values[0], play.values[1]}});
        }
    }
    // Has to follow the loop, since it empties pending_.
    Reset();
    return music;
}

// Without this, a layer whose transition has ended would keep two different values and be drawn as
// if still moving or fading.
void Conversation::StorePreviousValues()
{
    for (auto& layer : layers_) {
        layer.previousX = layer.currentX;
        layer.previousY = layer.currentY;
        layer.fadePrevious = layer.fadeCurrent;
    }
}

void Conversation::Draw(ConversationView& view) const
{
    view.speaker = speaker_;
    view.text = text_;
    view.waiting = waiting_;
    view.soundEffects = soundEffects_;
    view.voices = voices_;
    view.music = music_;
    // The caller keeps one view and has it refilled every frame.
    view.images.clear();
    for (const auto& layer : layers_) {
        auto image = [&](int slot, float previous, float current) {
            return ConversationImage{layer.imageNames[slot], Opacity(previous), Opacity(current), layer.anchors[slot],
                                     layer.previousX,        layer.previousY,   layer.currentX,   layer.currentY};
        };
        // An image is left out only when it is invisible at both steps, so one that is just
        // appearing or vanishing is still drawn.
        if ((layer.fadePrevious != 0.0f || layer.fadeCurrent != 0.0f) && !layer.imageNames[1].empty()) {
            view.images.push_back(image(1, layer.fadePrevious, layer.fadeCurrent));
        }
        if ((layer.fadePrevious != 1.0f || layer.fadeCurrent != 1.0f) && !layer.imageNames[0].empty()) {
            view.images.push_back(image(0, 1.0f - layer.fadePrevious, 1.0f - layer.fadeCurrent));
        }
    }
}

}  // namespace KwM::Game
