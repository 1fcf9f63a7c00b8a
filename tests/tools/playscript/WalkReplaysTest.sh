#!/usr/bin/env bash
# A walk's seed replays it: the same seed walked twice through a battle and its way back gives the
# same inputs at the same frames, and so meets the same screens.
# Usage: WalkReplaysTest.sh <playscript>
set -uo pipefail
playscript=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in 1 2; do
    if ! SDL_AUDIODRIVER=dummy "$playscript" --walk 6 --save midgame --frames 2500 --record "$work/$run.play" \
        >"$work/$run.out" 2>&1; then
        echo "the walk failed:"
        cat "$work/$run.out"
        exit 1
    fi
done
if ! grep -q '^# [0-9]*: Battle$' "$work/1.play"; then
    echo "the walk met no battle:"
    grep '^#' "$work/1.play"
    exit 1
fi
if ! diff "$work/1.play" "$work/2.play"; then
    echo "the same seed walked otherwise"
    exit 1
fi
echo "the seed replayed its walk: $(grep -c '^[0-9]' "$work/1.play") inputs"
