#pragma once

#include <optional>
#include <string>
#include <vector>

namespace PlayScript {

// The scenes a walk tells apart.
enum class SceneKind { None, Logo, Title, StageSelect, Loading, Battle, Credits, Disconnected, Lounge, Room, Other };

// What lies on top of the scene, and so takes the input.
enum class TopKind {
    Screen,   // the scene's own screen
    Blank,    // an empty layer that holds the input back (the first frames, a fade, a connection)
    Message,  // a message box, closed by a right click, Escape or pad 9
    Options,  // the options screen, closed by its Close button only
    Dialog,   // a dialog of the lounge
    Edit,     // a loadout or upgrade screen
    Pause,    // the battle's pause menu
    Other,
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // Strictly inside, as a button's hover test reads the pointer.
    bool Contains(float px, float py) const { return px > x && px < x + width && py > y && py < y + height; }
};

// A button of the top layer that a click would push.
struct Target {
    enum class Role {
        Plain,
        Back,     // the screen's way back: Return, Cancel, Close, the pause menu's ReturnSelect
        Unready,  // the room's Cancel, which stops a countdown
        Onward,   // on the way to an online game: the title's Online, the lounge's CreateRoom, the
                  // create dialog's Create, the room's Ready
    };
    Rect rect;
    Role role = Role::Plain;
};

// The game as a walk sees it after a frame: read from the engine's scenes and layers and the
// session slots, so that the walk's choices and checks are plain functions of it.
struct Screen {
    SceneKind scene = SceneKind::None;
    std::string sceneName;  // the current scene's class, for messages
    bool changing = false;  // a change of scene is under way: the next scene is set up
    TopKind top = TopKind::Screen;
    std::vector<Target> targets;  // the top layer's buttons that take a click
    std::vector<Rect> textBoxes;  // the top layer's text boxes
    bool typing = false;          // a text box takes typed text
    float mouseX = 0;
    float mouseY = 0;
    // The title's Exit, which closes the game, while a title may take the next frame's input (it
    // is current with nothing over its screen, or being changed to): a walk never pushes it.
    std::optional<Rect> exitButton;
    bool exitSelected = false;
    // Battle and loading: an online game (no pause menu, no way out but its end).
    bool onlineGame = false;
    bool result = false;        // the battle shows its result
    bool roomCounting = false;  // the room counts down to its game
    // The session slots, and the scenes alive that may own a session: the current one, the one
    // being changed to and the one being left while the next fades in.
    bool offlineSession = false;
    bool onlineSession = false;
    std::vector<SceneKind> liveScenes;

    // In an online game, which has no way out but its end.
    bool InOnlineGame() const { return onlineGame && (scene == SceneKind::Battle || scene == SceneKind::Loading); }
};

}  // namespace PlayScript
