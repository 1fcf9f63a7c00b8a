#!/usr/bin/env bash
# Builds the .deb from the build folder, unpacks it into a scratch root, and plays the installed
# game from there headless: its layout, its run-time dependencies, the scripted story run with the
# installed core and packages, and the installed executable itself started and told to end
# (which saves). Usage: InstalledGameTest.sh BUILD PLAYSCRIPT SCRIPT
set -uo pipefail
build=$1 playscript=$2 script=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack could not make the package"; }
deb=$(ls "$scratch"/package/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q "libsdl2-2.0-0" <<<"$depends" || fail "the run-time dependencies lack SDL2"
grep -q -- "-dev\b" <<<"$depends" && fail "the run-time dependencies name a -dev package"

root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x could not unpack the package"
for file in games/isodefence lib/isodefence/libEngine_core.so share/games/isodefence/Data.pack \
    share/games/isodefence/Data01.pack share/applications/isodefence.desktop \
    share/icons/hicolor/128x128/apps/isodefence.png share/man/man6/isodefence.6; do
  [ -e "$root/usr/$file" ] || fail "the package lacks /usr/$file"
done
# Stripped: the debug information (nearly all of an unstripped executable) stays in the build.
for binary in games/isodefence lib/isodefence/libEngine_core.so; do
  readelf -S -W "$root/usr/$binary" | grep -Eq ' \.(debug_[a-z_]+|symtab) ' &&
    fail "/usr/$binary in the package is not stripped"
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data"
"$playscript" --game "$root/usr/games" --shots "$scratch" "$script" || fail "the story run on the installed game failed"

# The installed executable, started from elsewhere with no library path: it finds its core and
# packages, plays until told to end, and saves on the way out. SIGTERM, not SIGINT: a background
# job of a script starts with SIGINT ignored, and SDL leaves an ignored signal alone.
cd "$scratch"
"$root/usr/games/isodefence" 2>"$scratch/game.log" &
game=$!
sleep 5
kill -0 "$game" 2>/dev/null || { cat "$scratch/game.log"; fail "the installed game ended on its own"; }
kill -TERM "$game"
wait "$game"
code=$?
[ "$code" = 0 ] || { cat "$scratch/game.log"; fail "the installed game exited with $code when told to end"; }
[ -f "$XDG_DATA_HOME/isodefence/SaveData.dat" ] || fail "the installed game saved nothing at exit"
echo "ok: the package installs and plays"
