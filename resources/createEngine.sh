#!/bin/sh
# Builds the private engine of a generated app: <Resources>/<app name>.app, whose
# Contents/MacOS/<display name> starts the browser that <engine app> presents. The slot is
# rebuilt at every full start, whatever it holds (between sessions the inner app sits there).
#
# The slot's program is the app's launcher program, which finds the browser through
# Contents/Engine/<display name> and starts it with the browser's sandbox on unless it runs
# as root: the launcher script passes --no-sandbox, and its text is read back, so it stays.
#
# Usage: createEngine.sh <app name> <Resources folder> <engine app> <display name> <short name> <framework folder>

fail() {
    printf 'createEngine.sh: %s\n' "$*" >&2
    exit 1
}

[ $# -ge 4 ] || fail "usage: createEngine.sh <app name> <Resources folder> <engine app> <display name> [<short name> <framework folder>]"

APP_NAME=$1
RESOURCES=$2
ENGINE_APP=$3
DISPLAY_NAME=$4

# Both names become single folder and file names inside the bundle.
case $APP_NAME in "" | . | .. | */*) fail "unusable app name: $APP_NAME" ;; esac
case $DISPLAY_NAME in "" | . | .. | */*) fail "unusable engine name: $DISPLAY_NAME" ;; esac
[ -d "$RESOURCES" ] || fail "no Resources folder at $RESOURCES"

ENGINE=$ENGINE_APP/Contents/MacOS/$DISPLAY_NAME
case $ENGINE in /*) ;; *) ENGINE=$(pwd)/$ENGINE ;; esac
[ -f "$ENGINE" ] && [ -x "$ENGINE" ] || fail "no engine at $ENGINE"

# Every link of the launcher's tool folder, which the launcher program prepares before it
# runs the script, names that program.
LAUNCHER=$(readlink -f "$RESOURCES/LauncherTools/open")
[ -n "$LAUNCHER" ] && [ -f "$LAUNCHER" ] && [ -x "$LAUNCHER" ] || fail "no launcher program in $RESOURCES/LauncherTools"

SLOT=$RESOURCES/$APP_NAME.app
rm -rf "$SLOT" || fail "cannot clear $SLOT"
mkdir -p "$SLOT/Contents/MacOS" "$SLOT/Contents/Engine" || fail "cannot create $SLOT"
# Links, not copies: the engine runs with the slot's program path as argv[0], which is how
# the launcher and the helper recognise the app's running engine.
ln -s "$ENGINE" "$SLOT/Contents/Engine/$DISPLAY_NAME" || fail "cannot link $ENGINE"
ln -s "$LAUNCHER" "$SLOT/Contents/MacOS/$DISPLAY_NAME" || fail "cannot link $LAUNCHER"
if [ -f "$ENGINE_APP/Contents/Info.plist" ]; then
    cp "$ENGINE_APP/Contents/Info.plist" "$SLOT/Contents/Info.plist" || fail "cannot copy the engine's Info.plist"
fi
exit 0
