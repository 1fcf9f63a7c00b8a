#!/bin/sh
# The damaged-package message on a virtual X server that has no Japanese core fonts (Xvfb's own
# built-in fonts only): the box shows exactly the picture the game's font draws, which the engine
# tests keep, where SDL's own box would draw mojibake with the core fonts. Enter then closes it and
# the game ends with its failure code.
# Usage: MessageBoxOnVirtualDisplay.sh <the game's build folder> <engine_tests> <folder for the pictures>
set -eu

. "$(dirname "$0")/ScratchGame.sh"
require_tools Xvfb xdotool import compare
use_scratch
expected="$(dirname "$2")/message_box_damaged_package.bmp"
"$2" --gtest_filter='MessageBoxTest.DrawsEveryCharacter*' >"$scratch/drawn.txt" 2>&1 || { cat "$scratch/drawn.txt"; exit 1; }
[ -f "$expected" ] || { echo "the game's font is not installed: skipped"; exit 77; }
make_scratch_game "$1" "$scratch"
rm "$scratch/game/Data.pack"
echo "damaged" >"$scratch/game/Data.pack"
start_virtual_display "$scratch"

cd "$scratch/game"
./game 2>errors.txt &
game=$!
# The game's own window opens first and goes when the package fails; the box is captioned "Error".
wait_for_window --name '^Error$' || { echo "no message box opened"; cat errors.txt; exit 1; }
# A loaded machine may map the box some time before it paints it: look again until it matches.
shot="$3/message_box_on_virtual_display.png"
differing="no picture taken"
for _ in $(seq 60); do
    if import -window "$window" "$shot" 2>/dev/null; then
        differing=$(compare -metric AE "$expected" "$shot" null: 2>&1) || true
        [ "$differing" = "0" ] && break
    fi
    sleep 0.5
done
# The box closes on the press, so the release may find no window left to go to.
xdotool keydown --window "$window" Return
xdotool keyup --window "$window" Return 2>/dev/null || true
code=0
wait "$game" || code=$?
game=""
if [ "$differing" != "0" ]; then
    echo "the box differs from the game's drawing (in pixels: $differing): see $shot"
    cat errors.txt
    exit 1
fi
if [ "$code" -ne 1 ]; then
    echo "the game ended with exit code $code after the box"
    cat errors.txt
    exit 1
fi
echo "the box shows the game's drawing of the message; Enter closed it"
