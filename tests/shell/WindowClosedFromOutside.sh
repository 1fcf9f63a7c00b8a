#!/bin/sh
# The game's window destroyed from outside the program, as a desktop may do and as
# `xdotool windowclose` does, on a virtual X server: the game ends as on any close, with exit
# code 0 and the save written. Usage: WindowClosedFromOutside.sh <the game's build folder>
set -eu

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
scratch=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
. "$(dirname "$0")/ScratchGame.sh"
make_scratch_game "$1" "$scratch"
start_virtual_display "$scratch"

cd "$scratch/game"
start_game_window
xdotool windowclose "$window"
code=0
wait "$game" || code=$?
cat errors.txt
if [ "$code" -ne 0 ]; then
    echo "the game ended with exit code $code"
    exit 1
fi
if [ -z "$(find "$scratch" -name SaveData.dat)" ]; then
    echo "the save was not written"
    exit 1
fi
echo "closed from outside: exit code 0, save written"
