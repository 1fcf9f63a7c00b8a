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
# COOP_TIME_LIMIT sets the seconds each side may take (default 300), COOP_SERVICE_END_LIMIT those
# the service may take to end once asked (default 30). COOP_ROOMSERVER_OPTIONS are
# passed to the room service (--plain-datagrams plays the pair over plain datagrams; otherwise the
# run fails unless the service sent and received encrypted datagrams).
# COOP_WITHOUT_STALLS=1 plays the pair with its `stall` lines left out: the control of a pair whose
# finding needs a busy machine.
# COOP_TWO_HOSTS=1 plays the pair as between two machines: two network namespaces joined by a
# virtual Ethernet pair, each with an address of its own and no loopback between them; the room
# service listens on the host's address with --port and the host's game plays in that namespace,
# the guest's in the other, which names the service's machine by a host name. It needs root and
# `ip netns`; where namespaces cannot be made the run is skipped with exit code 77.
# COOP_TRANSPORT=tcp points both games at the service over TCP.
# COOP_RUNNER is a command each side runs under: with windows under Xvfb, COOP_RUNNER="xvfb-run -a"
# gives each side a display of its own, since two windows on one display share its pointer, which
# moves one when the other's script moves it.
set -u

if [ $# -lt 2 ]; then
    sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//' >&2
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
host_space=
guest_space=

finish() {
    if [ -n "$server" ]; then
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    # Removing a namespace removes its end of the virtual pair, and with it the other end.
    for space in $host_space $guest_space; do
        ip netns delete "$space" 2>/dev/null
        rm -rf "/etc/netns/$space"
    done
    # The folder of the namespaces' own files goes once no namespace's are left in it.
    [ -n "$guest_space" ] && rmdir /etc/netns 2>/dev/null
    rm -rf "$work"
}

# Stops the service with the signal it ends cleanly on and waits for it (its leak check runs as it
# exits), killing it after COOP_SERVICE_END_LIMIT seconds (30 unless set). Prints its standard
# error and returns non-zero (its exit code, or 1) when it exited otherwise than with 0 or a
# sanitizer reported anything, which a sanitizer built to recover does without changing the exit
# code. It looks every tenth of a second rather than racing a timer in the background: a timer
# killed before it has started would run this shell's exit trap, which removes the service's log
# while it is still to be read.
stop_server() {
    local code=0 reported= tenths=0 limit_s=${COOP_SERVICE_END_LIMIT:-30}
    kill -TERM "$server" 2>/dev/null
    while kill -0 "$server" 2>/dev/null && [ "$tenths" -lt $((limit_s * 10)) ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    if kill -0 "$server" 2>/dev/null; then
        echo "play_pair: the room service did not end within $limit_s s of SIGTERM"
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

# The two machines: named after this run, so that pairs run at once or a run's leftovers never
# meet. The addresses are private to the pair's own link.
server_runner=
host_runner=
guest_runner=
service_options=
if [ -n "${COOP_TWO_HOSTS:-}" ]; then
    tag=coop$$$(printf '%04x' $((RANDOM % 65536)))
    if ! ip netns add "${tag}h" 2>/dev/null; then
        echo "play_pair: skipped: network namespaces cannot be made here (needs root and ip netns)"
        exit 77
    fi
    host_space=${tag}h
    ip netns add "${tag}g" && guest_space=${tag}g &&
        ip link add "${tag}h" netns "$host_space" type veth peer name "${tag}g" netns "$guest_space" &&
        ip -n "$host_space" addr add 10.77.0.1/24 dev "${tag}h" &&
        ip -n "$guest_space" addr add 10.77.0.2/24 dev "${tag}g" &&
        ip -n "$host_space" link set "${tag}h" up && ip -n "$guest_space" link set "${tag}g" up &&
        ip -n "$host_space" link set lo up && ip -n "$guest_space" link set lo up || {
        echo "play_pair: the two namespaces could not be joined" >&2
        exit 2
    }
    # The guest's machine knows the host's by a name without dots, as on a LAN: `ip netns exec`
    # puts the namespace's own hosts file in place of /etc/hosts.
    mkdir -p "/etc/netns/$guest_space" && printf '10.77.0.1 coophost\n' >"/etc/netns/$guest_space/hosts" || {
        echo "play_pair: the guest's hosts file could not be written" >&2
        exit 2
    }
    server_runner="ip netns exec $host_space"
    host_runner=$server_runner
    guest_runner="ip netns exec $guest_space"
    service_options="--listen 10.77.0.1 --port 5055 --log-ends"
fi

# Made before the service starts, so that the first look for its address finds a file.
: >"$work/server.out"
# shellcheck disable=SC2086 # the options are words of their own
$server_runner "$roomserver" $service_options ${COOP_ROOMSERVER_OPTIONS:-} >"$work/server.out" 2>"$work/server.err" &
server=$!
address=
# The line the service prints for a player's "RoomService.txt": the address a friend writes.
for _ in $(seq 100); do
    address=$(sed -n 's/^RoomService.txt: name_server = //p' "$work/server.out" | head -n 1)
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
transport=
[ "${COOP_TRANSPORT:-udp}" = tcp ] && transport="--room-service-transport tcp"
# Plays one side on the machine given first (a command the side runs under; empty for this one).
play() {
    local machine=$1
    shift
    # shellcheck disable=SC2086 # the runners and the option are words of their own
    $machine $runner timeout -k 10 "$limit" "$playscript" --room-service "$address" $transport "$@" >"$work/$side.log" 2>&1
}
side=host play "$host_runner" "$@" "$scripts/host.play" &
host=$!
# A runner such as xvfb-run -a picks a free display: the host's is taken before the guest looks.
[ -n "$runner" ] && sleep 2
# Between two machines the guest writes the host's name; the service hands it the addresses.
[ -n "$guest_space" ] && address=coophost:${address##*:}
side=guest play "$guest_runner" "$@" "$scripts/guest.play" &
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
# Between two machines the service saw the guest at the guest's own address, over the transport
# asked for, and says how each of its links ended.
if [ -n "$guest_space" ]; then
    ends=$(grep -c " ${COOP_TRANSPORT:-udp} link of 10\\.77\\.0\\.2:[0-9]* ended: " "$work/server.err")
    echo "play_pair: ${COOP_TRANSPORT:-udp} links of the guest's machine that ended, with their reasons: $ends"
    if [ "$ends" -eq 0 ]; then
        echo "play_pair: the service logged no end of a link of the guest's machine" >&2
        [ "$worst" -gt 0 ] || worst=1
    fi
fi
# Over encrypted datagrams the service says at its end how many went each way: a pair that
# played in the clear would show none. Over TCP there are no datagrams to count.
case " ${COOP_ROOMSERVER_OPTIONS:-} ${COOP_TRANSPORT:-} " in
*" --plain-datagrams "* | *" tcp "*) ;;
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
