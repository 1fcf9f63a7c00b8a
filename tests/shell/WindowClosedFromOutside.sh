#!/bin/sh
# The game's window destroyed from outside the program, as a desktop may do and as
# `xdotool windowclose` does, on a virtual X server: the game ends as on any close, with exit
# code 0 and the save written. Usage: WindowClosedFromOutside.sh <the game's build folder>
set -eu

if [ "${1:-}" = "--inside" ]; then
    # On the virtual display: $2 is the game's folder.
    cd "$2"
    ./game 2>errors.txt &
    pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the game opened no window"; cat errors.txt; kill "$pid"; exit 1; }
    sleep 1  # some frames
    xdotool windowclose "$window"
    code=0
    wait "$pid" || code=$?
    cat errors.txt
    exit "$code"
fi

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/ScratchGame.sh"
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
