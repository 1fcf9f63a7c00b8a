#!/usr/bin/env bash
# Online co-op between two processes of the game on this machine: starts the room service, reads
# the name server's address it prints, plays host.play and guest.play beside this file, each in a
# playscript of its own (its own temporary folder) pointed at that service, and waits for both
# within a time limit. Prints each side's output, stops the service and exits with the worse of the
# two exit codes (124 when a side ran out of time), or with the service's when it did not end
# cleanly: stopped by SIGTERM, it must exit with 0 and report nothing from a sanitizer (its
# standard error is printed then).
#
# usage: play_pair.sh PLAYSCRIPT ROOMSERVER [PLAYSCRIPT OPTIONS...]
#   e.g. play_pair.sh build/default/bin/playscript build/default/tools/roomserver/roomserver
#        --window --shots DIR
# COOP_PAIR names a folder beside this file whose host.play and guest.play are played instead
# (host_stops: the host's game hangs in the middle of the battle, then closes).
# COOP_TIME_LIMIT sets the seconds each side may take (default 300). COOP_ROOMSERVER_OPTIONS are
# passed to the room service (--plain-datagrams plays the pair over plain datagrams; otherwise the
# run fails unless the service sent and received encrypted datagrams).
# COOP_WITHOUT_STALLS=1 plays the pair with its `stall` lines left out: the control of a pair whose
# finding needs a busy machine.
# COOP_RUNNER is a command each side runs under: with windows under Xvfb, COOP_RUNNER="xvfb-run -a"
# gives each side a display of its own, since two windows on one display share its pointer, which
# moves one when the other's script moves it.
set -u

if [ $# -lt 2 ]; then
    sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
playscript=$1
roomserver=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/${COOP_PAIR:-.}
limit=${COOP_TIME_LIMIT:-300}
work=$(mktemp -d "${TMPDIR:-/tmp}/coop_XXXXXX")
server=

finish() {
    if [ -n "$server" ]; then
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}

# Stops the service with the signal it ends cleanly on and waits for it (its leak check runs as it
# exits), killing it after 30 s. Prints its standard error and returns non-zero (its exit code, or
# 1) when it exited otherwise than with 0 or a sanitizer reported anything, which a sanitizer built
# to recover does without changing the exit code. It looks every tenth of a second rather than
# racing a timer in the background: a timer killed before it has started would run this shell's
# exit trap, which removes the service's log while it is still to be read.
stop_server() {
    local code=0 reported= tenths=0
    kill -TERM "$server" 2>/dev/null
    while kill -0 "$server" 2>/dev/null && [ "$tenths" -lt 300 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    if kill -0 "$server" 2>/dev/null; then
        echo "play_pair: the room service did not end within 30 s of SIGTERM"
        kill -KILL "$server" 2>/dev/null
        wait "$server"
        code=1
    else
        wait "$server"
        code=$?
    fi
    server=
    grep -qE '(Address|Leak|Thread|Memory|UndefinedBehavior)Sanitizer|runtime error:' "$work/server.err" && reported=yes
    [ "$code" -eq 0 ] && [ -z "$reported" ] && return 0
    echo "play_pair: the room service exited with $code${reported:+ after a sanitizer report}:"
    sed 's/^/service: /' "$work/server.err"
    [ "$code" -ne 0 ] && return "$code"
    return 1
}
trap finish EXIT

# Made before the service starts, so that the first look for its address finds a file.
: >"$work/server.out"
# shellcheck disable=SC2086 # the options are words of their own
"$roomserver" ${COOP_ROOMSERVER_OPTIONS:-} >"$work/server.out" 2>"$work/server.err" &
server=$!
address=
for _ in $(seq 100); do
    address=$(sed -n 's/^name server udp //p' "$work/server.out")
    [ -n "$address" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$address" ]; then
    echo "play_pair: the room service printed no address" >&2
    cat "$work/server.err" >&2
    exit 2
fi

if [ -n "${COOP_WITHOUT_STALLS:-}" ]; then
    mkdir "$work/scripts"
    for side in host guest; do
        grep -Ev '^[0-9]+ stall ' "$scripts/$side.play" >"$work/scripts/$side.play"
    done
    scripts=$work/scripts
fi

runner=${COOP_RUNNER:-}
play() {
    $runner timeout -k 10 "$limit" "$playscript" --room-service "$address" "$@" >"$work/$side.log" 2>&1
}
side=host play "$@" "$scripts/host.play" &
host=$!
# A runner such as xvfb-run -a picks a free display: the host's is taken before the guest looks.
[ -n "$runner" ] && sleep 2
side=guest play "$@" "$scripts/guest.play" &
guest=$!
wait "$host"
host_code=$?
wait "$guest"
guest_code=$?

worst=0
for side in host guest; do
    code=$([ "$side" = host ] && echo "$host_code" || echo "$guest_code")
    sed "s/^/$side: /" "$work/$side.log"
    echo "play_pair: $side exited with $code"
    [ "$code" -gt "$worst" ] && worst=$code
done

stop_server || { code=$?; [ "$code" -gt "$worst" ] && worst=$code; }
# Over encrypted datagrams the service says at its end how many went each way: a pair that
# played in the clear would show none.
case " ${COOP_ROOMSERVER_OPTIONS:-} " in
*" --plain-datagrams "*) ;;
*)
    counts=$(sed -n 's/^encrypted datagrams //p' "$work/server.out")
    echo "play_pair: encrypted datagrams ${counts:-not reported}"
    read -r _ sent _ received _ dropped <<<"$counts"
    if [ "${sent:-0}" -eq 0 ] || [ "${received:-0}" -eq 0 ]; then
        echo "play_pair: the pair's datagrams were not encrypted" >&2
        [ "$worst" -gt 0 ] || worst=1
    fi
    ;;
esac
exit "$worst"
