# Sourced by the scripted game tests. require_tools TOOL... skips the test (exit code 77) without
# one of them. use_scratch makes the scratch folder (scratch), removed at exit together with the
# virtual X server and the game when they still run. make_scratch_game BUILD SCRATCH puts a copy of the game built
# in BUILD into SCRATCH/game, beside links to its core library and packages, and points the player's
# home and data folder into SCRATCH so that no real save is touched. A virtual X server has no
# desktop bus: the address given instead names none, because without one libdbus (through SDL)
# tries to start a bus over X11, and on that failure loses the buffer it read, which a sanitizer
# build's leak check would report as the game's.
require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
    done
}

use_scratch() {
    scratch=$(mktemp -d)
    server=""
    game=""
    trap remove_scratch EXIT
}

remove_scratch() {
    [ -z "$game" ] || kill -9 "$game" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$scratch"
}

make_scratch_game() {
    mkdir "$2/game"
    cp "$1/game" "$2/game/"  # it finds its folder through /proc/self/exe, which sees through links
    for file in libEngine_core.so Data.pack Data01.pack; do
        ln -s "$1/$file" "$2/game/$file"
    done
    export HOME="$2" XDG_DATA_HOME="$2/data" SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS="unix:path=$2/no-bus"
    unset SDL_VIDEODRIVER
}

# Starts a virtual X server on a display number it picks itself (xvfb-run -a can hand two tests
# started together the same number): sets server (the process) and DISPLAY. SCRATCH holds the
# file the number comes through. Without -noreset the server resets when its last client goes,
# which SDL's first look at the display makes happen: a connection made during that reset can
# fail, and SDL then takes its offscreen driver as though there were no display.
start_virtual_display() {
    Xvfb -displayfd 3 -nolisten tcp -noreset 3>"$1/display" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(cat "$1/display")"
}

# Starts ./game of the current folder on the display, its errors into errors.txt, and waits for its
# window and a few frames: sets game (the process) and window (the X window).
start_game_window() {
    ./game 2>errors.txt &
    game=$!
    wait_for_window --pid "$game" || { echo "the game opened no window"; cat errors.txt; exit 1; }
    sleep 1  # some frames
}

# Waits up to ten seconds for a window that `xdotool search ARGUMENTS` finds: sets window, and
# fails when none came.
wait_for_window() {
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search "$@" 2>/dev/null | head -n 1) && [ -n "$window" ] && return 0
        sleep 0.1
    done
    return 1
}
