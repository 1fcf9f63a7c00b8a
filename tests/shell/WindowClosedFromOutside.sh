#!/bin/sh
# The game's window destroyed from outside the program, as a desktop may do and as
# `xdotool windowclose` does, on a virtual X server: the game ends as on any close, with exit
# code 0 and the save written. Usage: WindowClosedFromOutside.sh <the game's build folder>
set -eu
. "$(dirname "$0")/ScratchGame.sh"

if [ "${1:-}" = "--inside" ]; then
    # On the virtual display: $2 is the game's folder.
    cd "$2"
    start_game_window
    xdotool windowclose "$window"
    code=0
    wait "$game" || code=$?
    cat errors.txt
    exit "$code"
fi

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
make_scratch_game "$1" "$scratch"
code=0
xvfb-run -a "$0" --inside "$scratch/game" || code=$?
if [ "$code" -ne 0 ]; then
    echo "the game ended with exit code $code"
    exit 1
fi
if [ -z "$(find "$scratch" -name SaveData.dat)" ]; then
    echo "the save was not written"
    exit 1
fi
echo "closed from outside: exit code 0, save written"
