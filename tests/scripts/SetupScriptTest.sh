#!/usr/bin/env bash
# Runs scripts/setup with a PATH of stand-ins: `id` answers FAKE_UID, the user "tester" and the
# groups FAKE_GROUPS (default "tester"), `dpkg-query` finds every package or none (FAKE_INSTALLED),
# `apt-get` notes its arguments, talks a lot and ends with FAKE_APT_EXIT, and `sudo` is there only
# when asked for; it lets the user act as root unless FAKE_SUDO_REFUSES is 1.
set -uo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_bin() {  # make_bin <with sudo: 0|1>
  rm -rf "$work/bin"
  mkdir -p "$work/bin"
  for tool in bash grep cat mktemp rm env; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
  done
  cat >"$work/bin/id" <<'TOOL'
#!/bin/bash
case "$*" in
  -u) echo "$FAKE_UID" ;;
  -un) echo tester ;;
  -nG) echo "$FAKE_GROUPS" ;;
  *) exit 1 ;;
esac
TOOL
  cat >"$work/bin/dpkg-query" <<'TOOL'
#!/bin/bash
[ "$FAKE_INSTALLED" = 1 ] && echo "install ok installed"
TOOL
  cat >"$work/bin/apt-get" <<'TOOL'
#!/bin/bash
echo "apt-get $*" >>"$CALLS"
for i in 1 2 3; do echo "Unpacking package $i ..."; done
[ "$FAKE_APT_EXIT" = 0 ] || echo "E: Unable to locate package" >&2
exit "$FAKE_APT_EXIT"
TOOL
  if [ "$1" = 1 ]; then
    cat >"$work/bin/sudo" <<'TOOL'
#!/bin/bash
if [ "$1" = -n ] || [ "$1" = -v ]; then
  echo "sudo $*" >>"$CALLS"
  [ "${FAKE_SUDO_REFUSES:-0}" = 1 ] && { echo "user is not in the sudoers file." >&2; exit 1; }
  exit 0
fi
echo "sudo" >>"$CALLS"
exec "$@"
TOOL
  fi
  chmod +x "$work/bin"/*
}

# check <name> <uid> <installed> <with sudo> <apt exit> <expected exit> <assertion>...
# An assertion is "<stream> ~ <regex>" (a line matches), "<stream> ! <regex>" (no line matches) or
# "<stream> =" (empty); the streams are out, err and calls (apt-get and sudo, in order).
check() {
  local name=$1
  make_bin "$4"
  : >"$work/calls"
  local code=0
  env -i PATH="$work/bin" CALLS="$work/calls" FAKE_UID="$2" FAKE_INSTALLED="$3" FAKE_APT_EXIT="$5" \
    FAKE_SUDO_REFUSES="${FAKE_SUDO_REFUSES:-0}" FAKE_GROUPS="${FAKE_GROUPS:-tester}" \
    "$work/bin/bash" "$setup" ${SETUP_ARGS:-} \
    >"$work/out" 2>"$work/err" </dev/null || code=$?
  local problems=()
  [ "$code" = "$6" ] || problems+=("exit $code, expected $6")
  shift 6
  for assertion in "$@"; do
    local file test pattern
    read -r file test pattern <<<"$assertion"
    case $test in
      "~") grep -Eq -- "$pattern" "$work/$file" || problems+=("$file lacks /$pattern/") ;;
      "!") grep -Eq -- "$pattern" "$work/$file" && problems+=("$file has /$pattern/") ;;
      "=") [ -s "$work/$file" ] && problems+=("$file is not empty") ;;
    esac
  done
  if [ ${#problems[@]} -gt 0 ]; then
    failures=$((failures + 1))
    echo "FAIL: $name: ${problems[*]}"
    for file in out err calls; do echo "--- $file"; cat "$work/$file"; done
  else
    echo "ok: $name"
  fi
}

# The three kinds of user who cannot install: each is told first what stands in the way for them,
# then what helps them; the set-up as root installs what the run that failed asked for.
check "a user without sudo is told to run the set-up as root or to install sudo" 1000 0 0 0 1 \
  "out =" "err ~ needs root, and sudo is not installed\.$" "calls =" \
  "err ~ ^Run the set-up as root once: su -c \"bash /.*/scripts/setup all\"$" \
  "err ~ install sudo and let tester use it \(apt-get install sudo, then usermod -a -G sudo tester\)"
SETUP_ARGS=game check "from scripts/play, the set-up as root installs only what playing needs" 1000 0 0 0 1 \
  "err ~ su -c \"bash /.*/scripts/setup game\"$"
FAKE_SUDO_REFUSES=1 check "a user whom sudo refuses is told they are not in the group sudo, and apt-get never runs" \
  1000 0 1 0 1 "out =" "err ~ sudo does not let tester act as root: tester is not in the group sudo\.$" \
  "err ~ su -c \"bash /.*/scripts/setup all\"" "err ~ have root add tester to the group sudo \(usermod -a -G sudo tester\)" \
  "err ! install sudo" "err ! password" "err ! apt-get update failed" "calls ! ^apt-get" "calls ! ^sudo$"
FAKE_SUDO_REFUSES=1 FAKE_GROUPS="tester sudo" check "a sudoer with no terminal is told to run it from one" \
  1000 0 1 0 1 "err ~ sudo needs tester's password, and there is no terminal to ask it on\.$" \
  "err ~ Run this again from a terminal" "err ! install sudo" "err ! su -c" "calls ! ^apt-get"
check "a user with sudo installs through it, quietly" 1000 0 1 0 0 \
  "out ~ ^Installing [0-9]+ Debian packages" "out ~ several minutes" "out ! Unpacking" "err =" "calls ~ ^sudo$" \
  "calls ~ ^apt-get -q -y update$" "calls ~ ^apt-get -q -y install --no-install-recommends build-essential"
check "root installs without sudo" 0 0 0 0 0 "out ~ ^Installed" "err =" "calls ! sudo"
check "a failing apt-get shows what it said" 0 0 0 100 1 \
  "err ~ Unpacking package 1" "err ~ E: Unable to locate package" "err ~ apt-get update failed" "calls ! install"
SETUP_ARGS=game check "the game alone, with Xvfb for no display, needs no test packages" 0 0 0 0 0 \
  "calls ~ install .*libsdl2-dev" "calls ~ install .* xvfb xauth( |$)" "calls ! libgtest-dev" "calls ! xdotool" \
  "calls ! install .* file( |$)"
check "all is the default and takes the test and packaging tools too" 0 0 0 0 0 "calls ~ install .*libgtest-dev" \
  "calls ~ install .* file( |$)"
check "nothing missing: nothing to do" 1000 1 0 0 0 "out =" "err =" "calls ="

exit $((failures > 0))
