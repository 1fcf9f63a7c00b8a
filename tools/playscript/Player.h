#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Checkpoints.h"
#include "FrameClock.h"
#include "GameFolder.h"
#include "LocalRooms.h"
#include "ReadOnlyFolder.h"
#include "RoomServiceFile.h"
#include "Script.h"
#include "StallWatch.h"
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
    bool fast = false;              // a window's frames as fast as they can, as without one
    bool keep = false;              // keep a temporary folder
    std::string roomService;        // "HOST:PORT" of a room service the game is pointed at
    std::string roomServiceTransport = "udp";  // how the game reaches it: "udp" or "tcp"
    int32_t pace = 1;  // a paced run's frames and sessions' clock this many times as fast as life
};

// What gives a run its inputs and looks at the game instead of a script's lines: a walk.
class FrameDriver {
public:
    // The input lines of the frame, given before it runs; nothing ends the run.
    virtual std::optional<std::vector<Line>> InputsOf(int64_t frame) = 0;
    // Looks at the game once the frame has run (`goesOn` false: the game ended in it); false ends
    // the run.
    virtual bool Look(int64_t frame, bool goesOn) = 0;

protected:
    ~FrameDriver() = default;
};

// Plays a script on the game: the real shell and scenes on the generated packages, with the
// script's input fed through the engine core's recorder (or a virtual game controller) before
// each frame and its checkpoints looked at after it.
class Player : private InputHandlers {
public:
    Player(Options options, Script script);
    ~Player();

    // 0 when every checkpoint held, 1 when one failed, 2 when the game could not be played.
    int Run();
    // The same with the driver's inputs and looks in place of the script's lines: 1 when an input
    // could not be given.
    int Drive(FrameDriver& driver);

private:
    bool HasWindow() const;
    bool IsPaced() const;
    // The stall watch, the clocks, the folder and the game; false when the game cannot be played.
    bool Begin();
    bool PrepareFolder();
    bool Start();
    void Stop();
    void RunFrame(int64_t frame);
    void LetGoPressed();
    void StepGame(int64_t frame);
    void Apply(const Line& line);
    void Check(const Line& line);
    void Wait(const Line& line);
    std::string ProblemOf(const Line& line);
    std::string GameClosed() const;
    void ServiceRooms();
    void Fail(const Line& line, const std::string& message);

    std::string Press(const Line& line) override;
    std::string Hold(const Line& line) override;
    std::string Release(const Line& line) override;
    std::string Mouse(const Line& line) override;
    std::string Stick(const Line& line) override;
    std::string Type(const Line& line) override;
    std::string Host(const Line& line) override;
    std::string Stall(const Line& line) override;
    std::string Cut(const Line& line) override;
    // A press or a hold: refused while the input is let go only in this frame.
    std::string Push(const Line& line);
    std::string SetInput(const std::string& name, bool down);

    Options options_;
    GameFiles gameFiles_;  // the packages and the core, found from options_.gameDir as the game does
    Script script_;
    // First, so that it goes last: the room services' settings files are put back into it before
    // a temporary folder is removed.
    std::unique_ptr<GameFolder> folder_;
    // Before the shell, so that the game leaves the service before it stops.
    std::unique_ptr<LocalRooms> rooms_;
    std::unique_ptr<RoomServiceFile> roomServiceFile_;  // for a room service of someone else's
    // After the settings files, so that the folder is writable again when they are put back.
    std::unique_ptr<ReadOnlyFolder> readOnly_;
    std::optional<Line> hostLine_;  // the "host" line whose room the peer hosts
    std::unique_ptr<GameShell> shell_;
    std::unique_ptr<VirtualPad> pad_;
    std::optional<Checkpoints> checkpoints_;
    bool running_ = false;
    bool paced_ = false;
    eng::FramePacer pacer_;
    std::shared_ptr<FrameClock> frameClock_;  // the game's clock when frames are not paced
    std::optional<StallWatch> stallWatch_;
    int64_t waited_ = 0;  // frames the script's clock was held by waits
    int64_t closedAt_ = 0;
    std::vector<Line> pressed_;                  // let go before the next frame
    std::vector<std::string> letGoThisFrame_;
    int checks_ = 0;
    int failures_ = 0;
    bool driven_ = false;  // by a FrameDriver rather than the script's lines
};

}  // namespace PlayScript
