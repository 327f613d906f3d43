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

cat > "$work/drive.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
wait_for_window() {
  for _ in $(seq 1 100); do
    win=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}
"$1" &
pid=$!
main=$(wait_for_window "Bergzeit2x 2.2") || { echo "no main window"; kill "$pid"; exit 1; }
xdotool windowfocus --sync "$main"
xdotool key F1
help=$(wait_for_window "^Hilfe$") || { echo "no help window"; kill "$pid"; exit 1; }
echo "main window $main, help window $help"
kill -TERM "$pid"
wait "$pid"
INNER
chmod +x "$work/drive.sh"
StartPrivateDisplay "$work"
"$work/drive.sh" "$command"
echo "started, showed its help and ended cleanly: $command"
