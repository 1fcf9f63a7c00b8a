# Sourced by the scripted game tests: make_scratch_game BUILD SCRATCH puts a copy of the game built
# in BUILD into SCRATCH/game, beside links to its core library and packages, and points the player's
# home and data folder into SCRATCH so that no real save is touched. A virtual X server has no
# desktop bus: the address given instead names none, because without one libdbus (through SDL)
# tries to start a bus over X11, and on that failure loses the buffer it read, which a sanitizer
# build's leak check would report as the game's.
make_scratch_game() {
    mkdir "$2/game"
    cp "$1/game" "$2/game/"  # it finds its folder through /proc/self/exe, which sees through links
    for file in libEngine_core.so Data.pack Data01.pack; do
        ln -s "$1/$file" "$2/game/$file"
    done
    export HOME="$2" XDG_DATA_HOME="$2/data" SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS="unix:path=$2/no-bus"
    unset SDL_VIDEODRIVER
}
