#!/usr/bin/env bash
# How play_pair.sh judges the room service's end, with `true` for both players and a stand-in
# service that prints an address, and on SIGTERM prints STAND_IN_COUNTS, writes STAND_IN_REPORT to
# its standard error and exits with STAND_IN_EXIT (or ignores the signal when STAND_IN_EXIT is
# "ignore"). A report from a sanitizer fails the pair whatever the exit code, and is printed; unless
# the service was asked for plain datagrams, so does an end without encrypted datagrams both ways.
# Usage: PairServiceEndTest.sh <play_pair.sh>
set -uo pipefail
pair=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/service" <<'SERVICE'
#!/usr/bin/env bash
if [ "$STAND_IN_EXIT" = ignore ]; then
    trap '' TERM
else
    trap 'printf "%b" "$STAND_IN_COUNTS"; printf "%b" "$STAND_IN_REPORT" >&2; exit "$STAND_IN_EXIT"' TERM
fi
echo "name server udp 127.0.0.1:9"
echo "RoomService.txt: name_server = 127.0.0.1:9"
while :; do sleep 0.1; done
SERVICE
chmod +x "$work/service"

# expect <pair's exit code: 0 or "fails"> <service's exit> <its report> <text the output must hold>
# The service is asked for plain datagrams unless COOP_ROOMSERVER_OPTIONS says otherwise.
expect() {
    local want=$1 exit=$2 report=$3 shown=$4 code=0
    COOP_ROOMSERVER_OPTIONS=${COOP_ROOMSERVER_OPTIONS---plain-datagrams} STAND_IN_COUNTS=${STAND_IN_COUNTS:-} \
        STAND_IN_EXIT=$exit STAND_IN_REPORT=$report bash "$pair" true "$work/service" >"$work/out" 2>&1 || code=$?
    if { [ "$want" = 0 ] && [ "$code" -ne 0 ]; } || { [ "$want" = fails ] && [ "$code" -eq 0 ]; } ||
        ! grep -qF -- "$shown" "$work/out"; then
        echo "FAILED: service exit $exit, report '$report': the pair exited with $code (expected $want) and printed:"
        cat "$work/out"
        failures=$((failures + 1))
    fi
}

expect 0 0 "" "play_pair: guest exited with 0"
expect 0 0 "roomserver: a client went away\n" "play_pair: guest exited with 0"
expect fails 23 "==1==ERROR: LeakSanitizer: detected memory leaks\n" "service: ==1==ERROR: LeakSanitizer"
expect fails 23 "==1==ERROR: AddressSanitizer: heap-use-after-free\n" "the room service exited with 23"
expect fails 0 "Room.cpp:12:5: runtime error: signed integer overflow\n" "service: Room.cpp:12:5: runtime error"
expect fails 66 "WARNING: ThreadSanitizer: data race (pid=1)\n" "service: WARNING: ThreadSanitizer: data race"
expect fails 0 "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior\n" "after a sanitizer report"
expect fails 3 "" "the room service exited with 3"
# A service that ignores the signal is given up at the limit, the same whatever its length.
COOP_SERVICE_END_LIMIT=1 expect fails ignore "" "did not end within 1 s"
COOP_ROOMSERVER_OPTIONS= STAND_IN_COUNTS="encrypted datagrams sent 9 received 7 dropped 0\n" \
    expect 0 0 "" "play_pair: encrypted datagrams sent 9 received 7 dropped 0"
COOP_ROOMSERVER_OPTIONS= expect fails 0 "" "were not encrypted"

[ "$failures" -eq 0 ] && echo "every end of the service was judged as expected"
exit $((failures > 0))
