#!/bin/sh
# The X server going away under a running game (the session ends, the server dies): the game ends
# at once with exit code 1 and a line saying why, instead of hanging in its clean-up.
# Usage: DisplayLostWhilePlaying.sh <the game's build folder>
set -eu

. "$(dirname "$0")/ScratchGame.sh"
require_tools Xvfb xdotool timeout
use_scratch
make_scratch_game "$1" "$scratch"

start_virtual_display "$scratch"

cd "$scratch/game"
start_game_window
kill "$server"
wait "$server" 2>/dev/null || true
server=""

# The game has ten seconds to notice and end.
code=0
for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
    echo "the game still runs ten seconds after its X server went"
    exit 1
fi
wait "$game" || code=$?
game=""
cat errors.txt
if [ "$code" -ne 1 ] || ! grep -q "connection to the X server was lost" errors.txt; then
    echo "the game ended with exit code $code and without saying why"
    exit 1
fi
echo "display lost: the game ended with exit code 1 and said why"
