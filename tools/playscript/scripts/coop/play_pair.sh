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
# COOP_TWO_HOSTS=1 plays the pair as between two machines: two network namespaces on one virtual
# LAN (a bridge in a namespace of its own), each with an address of its own and no loopback between
# them; the room service listens on the host's IPv4 address with --port and the host's game plays
# in that namespace, the guest's in the other, which names the service's machine by a host name
# that resolves to an IPv6 address of that machine first, as on a dual-stack home network, and to
# its IPv4 address. It needs root and `ip netns`; where namespaces cannot be made the run is skipped
# with exit code 77.
# COOP_FORGE_ICMP=1 (with COOP_TWO_HOSTS) adds a third machine to the LAN that, from the guest's
# entry into the room until it leaves it, sweeps forged ICMP "port unreachable" messages at the
# guest every few seconds, one for each port of its ephemeral range, quoting a datagram to the game
# server's port (forge_icmp.py beside this file); without python3 the run is skipped with exit
# code 77.
# COOP_TRANSPORT=tcp points both games at the service over TCP.
# COOP_PACE=N plays both sides N times as fast as life (playscript --pace): their frames and the
# game's clocks; the network's timers, the room service's and the `stall` lines keep real time.
# COOP_RUNNER is a command each side runs under: with windows under Xvfb, COOP_RUNNER="xvfb-run -a"
# gives each side a display of its own, since two windows on one display share its pointer, which
# moves one when the other's script moves it.
set -u

if [ $# -lt 2 ]; then
    sed -n '2,35p' "$0" | sed 's/^# \{0,1\}//' >&2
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
forger=
host_space=
guest_space=
spaces=

finish() {
    if [ -n "$forger" ]; then
        kill "$forger" 2>/dev/null
        wait "$forger" 2>/dev/null
    fi
    if [ -n "$server" ]; then
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    # Removing a namespace removes its ends of the virtual pairs, and with them the other ends.
    for space in $spaces; do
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

# Joins the namespace to the LAN's bridge as its machine number (1 the host's, 2 the guest's, 3 a
# third), with an IPv4 and an IPv6 address of its own.
join_lan() {
    local space=$1 number=$2
    ip link add "${space}" netns "$space" type veth peer name "${space}" netns "$lan_space" &&
        ip -n "$lan_space" link set "$space" master lan && ip -n "$lan_space" link set "$space" up &&
        ip -n "$space" addr add "10.77.0.$number/24" dev "$space" &&
        ip -n "$space" -6 addr add "2001:db8:77::$number/64" dev "$space" nodad &&
        ip -n "$space" link set "$space" up && ip -n "$space" link set lo up
}

# The machines: named after this run, so that pairs run at once or a run's leftovers never meet.
# The addresses are private to the pair's own LAN.
server_runner=
host_runner=
guest_runner=
forger_space=
service_options=
if [ -n "${COOP_TWO_HOSTS:-}" ]; then
    if [ -n "${COOP_FORGE_ICMP:-}" ] && ! command -v python3 >/dev/null; then
        echo "play_pair: skipped: the forger of ICMP messages needs python3"
        exit 77
    fi
    tag=coop$$$(printf '%04x' $((RANDOM % 65536)))
    if ! ip netns add "${tag}l" 2>/dev/null; then
        echo "play_pair: skipped: network namespaces cannot be made here (needs root and ip netns)"
        exit 77
    fi
    lan_space=${tag}l
    spaces=$lan_space
    machines="${tag}h ${tag}g"
    [ -n "${COOP_FORGE_ICMP:-}" ] && machines="$machines ${tag}x"
    for space in $machines; do
        ip netns add "$space" && spaces="$spaces $space" || exit 2
    done
    host_space=${tag}h
    guest_space=${tag}g
    [ -n "${COOP_FORGE_ICMP:-}" ] && forger_space=${tag}x
    number=1
    ip -n "$lan_space" link add lan type bridge && ip -n "$lan_space" link set lan up || exit 2
    for space in $machines; do
        join_lan "$space" "$number" || {
            echo "play_pair: the namespaces could not be joined" >&2
            exit 2
        }
        number=$((number + 1))
    done
    # The guest's machine knows the host's by a name without dots, as on a LAN, which resolves to
    # the host's IPv6 address first, where no service listens: `ip netns exec` puts the
    # namespace's own hosts file in place of /etc/hosts.
    mkdir -p "/etc/netns/$guest_space" &&
        printf '2001:db8:77::1 coophost\n10.77.0.1 coophost\n' >"/etc/netns/$guest_space/hosts" || {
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
pace=
[ -n "${COOP_PACE:-}" ] && pace="--pace $COOP_PACE"
# Plays one side on the machine given first (a command the side runs under; empty for this one).
play() {
    local machine=$1
    shift
    # shellcheck disable=SC2086 # the runners and the option are words of their own
    $machine $runner timeout -k 10 "$limit" "$playscript" --room-service "$address" $transport $pace "$@" >"$work/$side.log" 2>&1
}
side=host play "$host_runner" "$@" "$scripts/host.play" &
host=$!
# A runner such as xvfb-run -a picks a free display: the host's is taken before the guest looks.
[ -n "$runner" ] && sleep 2
# Between two machines the guest writes the host's name; the service hands it the addresses.
[ -n "$guest_space" ] && address=coophost:${address##*:}
side=guest play "$guest_runner" "$@" "$scripts/guest.play" &
guest=$!

# From the guest's entry into the room (its transport's line "Client : Joinned") until it is back
# in the lobby, the third machine sweeps the guest with forged refusals every few seconds. Each
# sweep is counted with whether the guest then had a link to the game server's port in the swept
# range, so that a run whose sweeps missed the link fails rather than passes.
forge() {
    local sweeps=0 hits=0 link
    until grep -q '^Client : Joinned' "$work/guest.log" 2>/dev/null; do
        kill -0 "$guest" 2>/dev/null || return
        sleep 0.2
    done
    while kill -0 "$guest" 2>/dev/null &&
        ! awk '/^Client : Joinned/ { entered = 1 } entered && /^Client : Connected/ { found = 1 } END { exit !found }' \
            "$work/guest.log"; do
        link=$(ip netns exec "$guest_space" ss -Huan "dst 10.77.0.1:$game_port" | awk '{ split($4, a, ":"); print a[2] }' | head -n 1)
        ip netns exec "$forger_space" python3 "$here/forge_icmp.py" 10.77.0.2 10.77.0.1 "$game_port" >/dev/null || break
        sweeps=$((sweeps + 1))
        [ -n "$link" ] && [ "$link" -ge 32768 ] && [ "$link" -le 60999 ] && hits=$((hits + 1))
        echo "$sweeps $hits" >"$work/forged"
        sleep 3
    done
}
if [ -n "$forger_space" ]; then
    game_port=$((${address##*:} + 2))
    forge &
    forger=$!
fi
wait "$host"
host_code=$?
wait "$guest"
guest_code=$?
if [ -n "$forger" ]; then
    wait "$forger"
    forger=
fi

worst=0
for side in host guest; do
    code=$([ "$side" = host ] && echo "$host_code" || echo "$guest_code")
    sed "s/^/$side: /" "$work/$side.log"
    echo "play_pair: $side exited with $code"
    [ "$code" -gt "$worst" ] && worst=$code
done

stop_server || { code=$?; [ "$code" -gt "$worst" ] && worst=$code; }
if [ -n "$forger_space" ]; then
    read -r sweeps hits <"$work/forged" 2>/dev/null
    echo "play_pair: forged sweeps at the guest: ${sweeps:-0}, of them with its game server link in range: ${hits:-0}"
    if [ "${hits:-0}" -eq 0 ]; then
        echo "play_pair: no sweep found the guest's link to the game server" >&2
        [ "$worst" -gt 0 ] || worst=1
    fi
fi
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
