#!/usr/bin/env bash
# Random walks through the game for as long as given, over several saves and seeds, some of them
# online with a room service of their own: the long run by hand. Each job takes every JOBS-th seed
# from FIRST_SEED on; a seed picks its save, a third of the seeds walk online from the co-op save
# (every other one of them playing online games to their end), and two seeds in twelve start in the
# scenes a random walk hardly reaches: the staff roll and the lost connection. Each walk's output and the record of its inputs go to a folder of the run under walks/ in
# the current folder; a line a walk goes to standard output, then the totals. No walk starts once
# SECONDS have passed. Exits with 1 when a walk failed.
#
# usage: walks.sh PLAYSCRIPT SECONDS [JOBS] [FIRST_SEED]
#   e.g. nohup tools/playscript/walks.sh build/default/bin/playscript 3600 3 1000 >walks.log 2>&1 &
set -uo pipefail
playscript=$(realpath "$1")
seconds=$2
jobs=${3:-3}
first=${4:-1}
saves=(new midgame f23-open tutorial-done battle version5)
offline_frames=30000
online_frames=6000
games_frames=12000
end=$((SECONDS + seconds))
run=walks/$(date +%Y%m%d-%H%M%S)
mkdir -p "$run"

# walk SEED: one walk; prints its line and leaves its frames and exit code beside its output.
walk() {
    local seed=$1 save options frames
    if ((seed % 3 == 2)); then
        save=coop
        frames=$online_frames
        options=(--rooms --save coop)
        if ((seed / 3 % 2 == 1)); then
            frames=$games_frames
            options+=(--play-games)
            save+=" playing games"
        fi
    else
        save=${saves[$(((seed - seed / 3) % ${#saves[@]}))]}
        frames=$offline_frames
        options=()
        [ "$save" != new ] && options=(--save "$save")
        ((seed % 12 == 3)) && options+=(--start Credits) && save+=" from Credits"
        ((seed % 12 == 9)) && options+=(--start DisconnectedNetwork) && save+=" from DisconnectedNetwork"
    fi
    SDL_AUDIODRIVER=dummy "$playscript" --walk "$seed" --frames "$frames" "${options[@]}" \
        --record "$run/$seed.play" >"$run/$seed.out" 2>&1
    local code=$?
    local ran
    ran=$(sed -n 's/^walk: .*: \([0-9]*\) frames, .*/\1/p' "$run/$seed.out" | tail -1)
    echo "${ran:-0}" >"$run/$seed.frames"
    echo $code >"$run/$seed.code"
    if [ $code -eq 0 ]; then
        echo "seed $seed on $save: passed, ${ran:-0} frames"
    else
        echo "seed $seed on $save: FAILED with $code: $(grep -m1 '^walk: .*: frame [0-9]*: ' "$run/$seed.out" ||
            tail -1 "$run/$seed.out")"
        grep -m1 ' replays it$' "$run/$seed.out"
    fi
    return $code
}

job() {
    local seed=$1 failed=0
    while ((SECONDS < end)); do
        walk "$seed" || failed=1
        seed=$((seed + jobs))
    done
    return $failed
}

pids=()
for ((j = 0; j < jobs; ++j)); do
    job $((first + j)) &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
count=$(ls "$run"/*.code 2>/dev/null | wc -l)
frames=$(cat "$run"/*.frames 2>/dev/null | awk '{ total += $1 } END { print total + 0 }')
failures=$(cat "$run"/*.code 2>/dev/null | grep -cv '^0$')
echo "walks: $count seeds, $frames frames in $((SECONDS / 60)) minutes, $failures failed; in $run"
exit $failed
