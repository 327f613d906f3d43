#!/usr/bin/env bash
# Starts an installed program (its command in bin/) under Xvfb with a home folder of its own,
# checks that its help text is in its program folder, waits for its main window, opens the help
# with F1, then ends it with SIGTERM and checks its exit status.
set -euo pipefail
command=$1
program_folder=$(dirname "$(readlink -f "$(command -v "$command")")")
test -f "$program_folder/Bergzeit2x.hlp" || { echo "no help text in $program_folder"; exit 1; }
work=$(mktemp -d)
PRIVATE_DISPLAY_PID=
trap 'StopPrivateDisplay; rm -rf "$work"' EXIT
source "$(dirname "$0")/../scripts/program-sandbox.sh"
UseProgramSandbox "$work"

StartPrivateDisplay "$work"
"$command" &
pid=$!
main=$(WaitForWindow "Bergzeit2x 2.2") || { echo "no main window"; kill "$pid"; exit 1; }
xdotool windowfocus --sync "$main"
xdotool key F1
help=$(WaitForWindow "^Hilfe$") || { echo "no help window"; kill "$pid"; exit 1; }
echo "main window $main, help window $help"
kill -TERM "$pid"
wait "$pid"
echo "started, showed its help and ended cleanly: $command"
