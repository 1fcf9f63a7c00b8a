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
mkdir "$scratch/game"
cp "$1/game" "$scratch/game/"  # it finds its folder through /proc/self/exe, which sees through links
for file in libEngine_core.so Data.pack Data01.pack; do
    ln -s "$1/$file" "$scratch/game/$file"
done
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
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
