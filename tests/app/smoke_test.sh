#!/usr/bin/env bash
# Starts the real program under Xvfb with a home folder of its own, presses F5
# and F9, ends it with SIGTERM and checks the exit status and the files written.
set -euo pipefail
exe=$1
work=$(mktemp -d)
PRIVATE_DISPLAY_PID=
trap 'StopPrivateDisplay; rm -rf "$work"' EXIT
cp "$exe" "$work/Bergzeit2x"
source "$(dirname "$0")/../../scripts/program-sandbox.sh"
UseProgramSandbox "$work"

StartPrivateDisplay "$work"
"$work/Bergzeit2x" &
pid=$!
win=$(WaitForWindow "Bergzeit2x 2.2") || { echo "no window"; kill "$pid"; exit 1; }
xdotool windowfocus --sync "$win"
xdotool key F5
sleep 0.5
xdotool key F9
sleep 0.3
kill -TERM "$pid"
wait "$pid"

settings="$XDG_CONFIG_HOME/Tempomark/Bergzeit2x.conf"
test -f "$settings" || { echo "no settings file"; exit 1; }
grep -q '^Width=792' "$settings" || { echo "settings file lacks Width:"; cat "$settings"; exit 1; }
grep -q '^Title=' "$settings" || { echo "settings file lacks Title"; exit 1; }
echo "settings written:"; cat "$settings"
