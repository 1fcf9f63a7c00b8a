#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameMeter.h"
#include "LayoutCheck.h"
#include "LocalRooms.h"
#include "ReadOnlyFolder.h"
#include "RoomServiceFile.h"
#include "Script.h"
#include "VirtualPad.h"
#include "engine/FramePacer.h"
#include "shell/GameShell.h"
#include "shell/StartupPaths.h"

namespace PlayScript {

struct Options {
    std::filesystem::path gameDir;  // the core library and the packages
    std::filesystem::path folder;   // the game's working folder; empty: a temporary one
    std::filesystem::path shots;    // where "shot" lines write their pictures
    bool halfShots = false;         // pictures at half size (each pixel the mean of four)
    bool window = false;            // a real window (screenshots) instead of the recording core
    bool keep = false;              // keep a temporary folder
    std::string roomService;        // "HOST:PORT" of a room service the game is pointed at
};

// Plays a script on the game: the real shell and scenes on the generated packages, with the
// script's input fed through the engine core's recorder (or a virtual game controller) before
// each frame and its checkpoints looked at after it.
class Player {
public:
    Player(Options options, Script script);
    ~Player();

    // 0 when every checkpoint held, 1 when one failed, 2 when the game could not be played.
    int Run();

private:
    bool HasWindow() const;
    bool PrepareFolder();
    bool CopySaveFixture();
    // The script's name line becomes the first line of the player's name file.
    bool WritePlayerName();
    bool Start();
    void RunFrame(int64_t frame);
    void LetGoPressed();
    void StepGame(int64_t frame);
    void Apply(const Line& line);
    void Check(const Line& line);
    void Wait(const Line& line);
    std::string ProblemOf(const Line& line);
    bool SetInput(const Line& line, const std::string& name, bool down);
    void Type(const Line& line);
    void Host(const Line& line);
    void ServiceRooms();
    void CollectSounds();
    void Fail(const Line& line, const std::string& message);
    std::string CurrentSceneName() const;
    bool DrawsText(const std::string& text) const;
    bool DrawsPicture(const std::string& path) const;
    std::string FileProblem(const Line& line) const;
    std::string SaveProblem(const Line& line) const;
    std::string CountProblem(const Line& line) const;
    std::string MemoryProblem(const Line& line) const;
    std::string LayoutProblem() const;
    void TakeShot(const Line& line);

    Options options_;
    GameFiles gameFiles_;  // the packages and the core, found from options_.gameDir as the game does
    Script script_;
    std::filesystem::path folder_;
    bool temporaryFolder_ = false;
    std::unique_ptr<ReadOnlyFolder> readOnly_;
    // Before the shell, so that the game leaves the service before it stops.
    std::unique_ptr<LocalRooms> rooms_;
    std::unique_ptr<RoomServiceFile> roomServiceFile_;  // for a room service of someone else's
    std::optional<Line> hostLine_;  // the "host" line whose room the peer hosts
    std::unique_ptr<GameShell> shell_;
    std::unique_ptr<VirtualPad> pad_;
    bool running_ = false;
    bool paced_ = false;
    eng::FramePacer pacer_;
    FrameMeter meter_;
    double memoryMarkMb_ = 0;  // resident MB at the last "memory mark"
    int64_t waited_ = 0;  // frames the script's clock was held by waits
    int64_t closedAt_ = 0;
    std::vector<Line> pressed_;                  // let go before the next frame
    std::vector<std::string> letGoThisFrame_;
    std::vector<std::string> sounds_;
    size_t soundCursor_ = 0;
    PictureLabels labels_;  // the words of the generated pictures, for the layout check
    int checks_ = 0;
    int failures_ = 0;
};

}  // namespace PlayScript
