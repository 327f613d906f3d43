#!/usr/bin/env bash
# Starts the real program under Xvfb beside an office module that never answers, records a run,
# starts the spreadsheet export with a click, then ends the program with SIGTERM: it must end
# on its own, with its backup written, although the export's thread is still waiting.
set -euo pipefail
exe=$1
module=$2
work=$(mktemp -d)
PRIVATE_DISPLAY_PID=
program_pid=
trap '[ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null; StopPrivateDisplay; rm -rf "$work"' EXIT
cp "$exe" "$work/Bergzeit2x"
cp "$module" "$work/bergzeit2x-office.so"
source "$(dirname "$0")/../../scripts/program-sandbox.sh"
UseProgramSandbox "$work"
export BZ_OFFICE_ASKED_FILE="$work/office-asked"
StartPrivateDisplay "$work"

"$work/Bergzeit2x" &
program_pid=$!
win=$(WaitForWindow "Bergzeit2x 2.2") || { echo "no window"; exit 1; }
xdotool windowfocus --sync "$win"
xdotool key F5
sleep 0.5
xdotool key F9
sleep 0.3
# The protocol toolbar's spreadsheet button.
xdotool mousemove --window "$win" 601 348 click 1
for _ in $(seq 1 100); do [ -e "$BZ_OFFICE_ASKED_FILE" ] && break; sleep 0.1; done
[ -e "$BZ_OFFICE_ASKED_FILE" ] || { echo "the export never reached the office"; exit 1; }

kill -TERM "$program_pid"
for _ in $(seq 1 600); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the program did not end within 60 s of SIGTERM while the office hung"
  exit 1
fi
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
backup="$work/Bergzeit2x-Sicherungsdatei.txt"
test -s "$backup" || { echo "no backup written"; exit 1; }
echo "ended with the backup written:"; cat "$backup"
