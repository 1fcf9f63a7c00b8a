#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/BinaryWriter.h"
#include "model/conversation/ConversationCommand.h"
#include "model/conversation/ConversationCommandState.h"
#include "model/conversation/ConversationLayer.h"

namespace KwM::Game {

// A music request of a conversation: the music name and the two values the script gives with it.
struct ConversationMusic {
    std::u16string name;
    float values[2] = {0.0f, 0.0f};
};

// One image to draw, with opacities 0-255 and positions at the last two fixed steps.
struct ConversationImage {
    std::u16string name;  // the presentation draws name + ".png"
    int32_t opacityPrevious = 0;
    int32_t opacityCurrent = 0;
    uint8_t anchor = 0;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float currentX = 0.0f;
    float currentY = 0.0f;
};

// What the conversation window shows and plays after an update.
struct ConversationView {
    std::u16string speaker;
    std::u16string text;
    bool waiting = false;
    std::vector<std::u16string> soundEffects;
    std::vector<std::u16string> voices;
    std::vector<ConversationMusic> music;
    std::vector<ConversationImage> images;
};

// A parsed conversation script.
struct ConversationScript {
    int32_t version = 0;
    std::vector<std::shared_ptr<ConversationCommand>> commands;

    // A script starts with 1024 + version and the command count, or (version 0) with the count
    // alone. False with a message when the script is not valid; the script is then empty.
    bool Read(const std::vector<uint8_t>& bytes, std::string& error);
    // Version 0 writes the bare count; later versions write 1024 + version first.
    void Write(RTS::BinaryWriter& out) const;

    static constexpr int32_t kVersionBase = 1024;
};

// The script player of the client world: portraits slide and cross-fade, messages appear one
// UTF-16 unit per update and wait for the player, music, sounds and voices are requested.
class Conversation {
public:
    // Resets, then reads the script. A script that is not valid leaves the conversation empty
    // (not waiting) and returns false; LoadError says why.
    bool LoadScript(const std::vector<uint8_t>& bytes);
    const std::string& GetLoadError() const { return loadError_; }

    // One update. `advance` is the player's confirm input; with `fast` (fast-forward, ten updates a
    // frame with advance set) no sound effects or voices are requested.
    void Update(bool advance, bool fast);
    // `updates` fast updates with advance set, as a frame of held fast-forward runs them, keeping
    // what every one of them requested (a music change in any of them), not only the last one's.
    void FastForward(int32_t updates);

    // True while a started command still runs or commands are pending.
    bool IsWaiting() const;

    // Skips the conversation: returns the music requests of the pending PlayBGM commands, so that
    // the caller can keep the music the skipped script would have left playing, then resets.
    std::vector<ConversationMusic> ApplyMusicCommands();

    void Draw(ConversationView& view) const;
    void Reset();

    // Called once per fixed step: the current layer values become the previous ones.
    void StorePreviousValues();

    int32_t GetMoon() const { return moon_; }
    const int32_t* GetDate() const { return date_; }
    const std::u16string& GetPlace() const { return place_; }

    // A negative index counts as 0; missing layers up to the index are made with defaults.
    ConversationLayer& GetLayer(int32_t index);

    static constexpr const char16_t* kMessageCompleteSound = u"PING";

private:
    void StartCommands();
    void Act(ConversationCommandState& state, bool advance, bool fast);
    void ShowMessage(ConversationCommandState& state, bool advance, bool fast);
    void TransitPosition(ConversationCommandState& state);
    void TransitLayer(ConversationCommandState& state);

    std::deque<std::shared_ptr<ConversationCommand>> pending_;
    std::vector<ConversationLayer> layers_;
    std::vector<ConversationCommandState> running_;
    std::u16string speaker_;
    std::u16string text_;
    bool waiting_ = false;
    int32_t moon_ = 0;
    int32_t date_[2] = {0, 0};
    std::u16string place_;
    std::vector<std::u16string> soundEffects_;
    std::vector<std::u16string> voices_;
    std::vector<ConversationMusic> music_;
    std::string loadError_;
};

}  // namespace KwM::Game
