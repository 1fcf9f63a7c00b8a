#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ConversationLines.h"
#include "FrameMeter.h"
#include "LayoutCheck.h"
#include "Script.h"

namespace PlayScript {

// Where a run's checkpoints look: the game's screen and sound through the engine core's recorder,
// the battle on screen, the files of the game's folder and the process's memory.
struct CheckpointSettings {
    std::filesystem::path folder;  // the game's folder
    std::filesystem::path shots;   // where "shot" lines write their pictures
    bool halfShots = false;        // pictures at half size (each pixel the mean of four)
    std::string scriptPath;        // for messages
};

// The script's checkpoints on the game it plays, one handler a command.
class Checkpoints : public CheckHandlers {
public:
    explicit Checkpoints(CheckpointSettings settings);

    // After each pass of the game's main loop, which took `seconds`; `goesOn` false when the
    // game ended in it.
    void AfterFrame(double seconds, bool goesOn);

    std::string Scene(const Line& line) override;
    std::string Text(const Line& line) override;
    std::string NoText(const Line& line) override;
    std::string Picture(const Line& line) override;
    std::string NoPicture(const Line& line) override;
    // A sound that holds is passed by the next sound check.
    std::string Sound(const Line& line) override;
    std::string Count(const Line& line) override;
    std::string Closed(const Line& line) override;
    std::string File(const Line& line) override;
    std::string NoFile(const Line& line) override;
    std::string Saved(const Line& line) override;
    std::string Layout(const Line& line) override;
    // The tutorial's marker frames the widget the line names.
    std::string Marker(const Line& line) override;
    // Every line of the battle's latest conversation that has gone was drawn whole for long enough.
    std::string LinesSeen(const Line& line) override;
    std::string Shot(const Line& line) override;
    std::string Measure(const Line& line) override;
    std::string Memory(const Line& line) override;

private:
    CheckpointSettings settings_;
    bool closed_ = false;
    FrameMeter meter_;
    double memoryMarkMb_ = 0;  // resident MB at the last "memory mark"
    std::vector<std::string> sounds_;
    size_t soundCursor_ = 0;
    PictureLabels labels_;  // the words of the generated pictures, for the layout check
    ConversationLines lines_;
};

}  // namespace PlayScript
