#!/bin/sh
# The game's window destroyed from outside the program, as a desktop may do and as
# `xdotool windowclose` does, on a virtual X server: the game ends as on any close, with exit
# code 0 and the save written. Usage: WindowClosedFromOutside.sh <the game's build folder>
set -eu

. "$(dirname "$0")/ScratchGame.sh"
require_tools Xvfb xdotool
use_scratch
make_scratch_game "$1" "$scratch"
start_virtual_display "$scratch"

cd "$scratch/game"
start_game_window
xdotool windowclose "$window"
code=0
wait "$game" || code=$?
game=""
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
