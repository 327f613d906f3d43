#!/usr/bin/env bash
# Figures of the real program under Xvfb: time to the first shown window,
# resident memory, and for 10 s each of three phases (idle; both lanes running;
# both lanes running with the display window shown) the program's CPU use in
# percent of one core and its wake-ups per second.
#   bench/app_figures.sh [path/to/Bergzeit2x]
# After the program, a stop's UI-thread CPU on a 5,000-row protocol without and with the results
# window open (bench/results_window_figures), then the same figures for bench/wakeup_floor: the least that 100 wake-ups a
# second cost on this machine, bare and through Qt.
# Environment:
#   SECONDS_PER_PHASE  length of each measured phase (default 10)
#   SHOTS_DIR          if set, screenshots (PNG) of the main window and of the
#                      display window with both lanes running are saved there,
#                      between the phases, never inside one
#   PER_THREAD         if 1, each phase also lists its figures per thread
#   WAKEUP_FLOOR       the wakeup_floor program (default: beside the program's build folder)
#
# CPU: the run time of all of the program's threads (/proc/<pid>/task/*/schedstat,
# nanoseconds), so that figures well below one clock tick are still seen.
# Wake-ups: the voluntary plus non-voluntary context switches of all of its
# threads (/proc/<pid>/task/*/status); each time a thread is put on a core
# counts once. A thread that ends inside a phase is left out of that phase.
# The X server's CPU use in each phase is printed beside it: drawing the
# program's windows costs there too.
set -euo pipefail
exe=${1:-build/src/app/Bergzeit2x}
seconds=${SECONDS_PER_PHASE:-10}
shots=${SHOTS_DIR:-}
work=$(mktemp -d)
pid=
PRIVATE_DISPLAY_PID=
trap 'kill "$pid" 2>/dev/null || true; StopPrivateDisplay; rm -rf "$work"' EXIT
cp "$exe" "$work/Bergzeit2x"
source "$(dirname "$0")/../scripts/program-sandbox.sh"
UseProgramSandbox "$work"
[ -z "$shots" ] || mkdir -p "$shots"

# A display of its own: another X server on a guessed number would be measured in its place.
StartPrivateDisplay "$work"
xvfb=$PRIVATE_DISPLAY_PID

# One line per thread of process $1:
# "<thread id>:<name> <ns on a core> <context switches> <voluntary> <non-voluntary>".
thread_counters() {
  local task id ns switches
  for task in /proc/"$1"/task/*; do
    id=${task##*/}:$(tr ' ' _ <"$task/comm" 2>/dev/null)
    ns=$(awk '{print $1}' "$task/schedstat" 2>/dev/null) || continue
    switches=$(awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2}
                    END {print v + n, v + 0, n + 0}' "$task/status" 2>/dev/null) || continue
    echo "$id $ns $switches"
  done
}

# Sums of the growth of each thread's counters between two samples ($1, $2);
# a thread that is new in the second sample counts from zero.
# Prints "<ns> <switches>".
growth() {
  awk 'NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
       { dns += $2 - ns[$1]; dsw += $3 - sw[$1] }
       END { printf "%d %d\n", dns, dsw }' "$1" "$2"
}

# Measures the next $seconds seconds and prints them, labelled $1.
phase() {
  thread_counters "$pid" >"$work/before"
  thread_counters "$xvfb" >"$work/x_before"
  sleep "$seconds"
  thread_counters "$pid" >"$work/after"
  thread_counters "$xvfb" >"$work/x_after"
  read -r ns switches < <(growth "$work/before" "$work/after")
  read -r x_ns _ < <(growth "$work/x_before" "$work/x_after")
  awk -v ns="$ns" -v sw="$switches" -v x="$x_ns" -v s="$seconds" -v label="$1" \
    'BEGIN { printf "%-40s CPU %6.2f %% of one core, %7.1f wake-ups/s over %d s (X server %.2f %%)\n",
             label ":", 100 * ns / 1e9 / s, sw / s, s, 100 * x / 1e9 / s }'
  [ "${PER_THREAD:-0}" = 1 ] || return 0
  awk -v s="$seconds" 'NR == FNR { ns[$1] = $2; sw[$1] = $3; vol[$1] = $4; next }
       { printf "    thread %-28s CPU %6.2f %%, %7.1f wake-ups/s (%.1f voluntary)\n", $1,
                100 * ($2 - ns[$1]) / 1e9 / s, ($3 - sw[$1]) / s, ($4 - vol[$1]) / s }' \
    "$work/before" "$work/after"
}

shot() {
  [ -n "$shots" ] || return 0
  import -window "$1" "$shots/$2.png"
  echo "screenshot: $shots/$2.png"
}

start_ns=$(date +%s%N)
BZ_REPORT_SHOWN=1 "$work/Bergzeit2x" >/dev/null 2>"$work/stderr" &
pid=$!
win=$(xdotool search --sync --onlyvisible --name "Bergzeit2x 2.2" | head -n 1)
kill -0 "$pid" 2>/dev/null || {
  echo "the program ended at start:"
  cat "$work/stderr"
  exit 1
}
for _ in $(seq 1 50); do grep -q '^shown at' "$work/stderr" && break; sleep 0.1; done
shown_ns=$(awk '/^shown at/ {print $3; exit}' "$work/stderr")
echo "start to first shown window: $(((shown_ns - start_ns) / 1000000)) ms"

sleep 2
phase "idle"

xdotool windowfocus --sync "$win"
xdotool key F5
sleep 1
xdotool key F5
sleep 1
phase "both lanes running"
shot "$win" main-window

# Ctrl+M shows the display window (on the only monitor, above the main window).
xdotool key ctrl+m
xdotool search --sync --onlyvisible --name "^Monitor 2$" >/dev/null
sleep 1
phase "both lanes running, display window shown"
shot root screen
shot "$(xdotool search --onlyvisible --name '^Monitor 2$' | head -n 1)" display-window

echo "resident memory: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status")"
kill -TERM "$pid"
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end on SIGTERM within 5 s; killed"
  kill -KILL "$pid"
fi
wait "$pid" || true

# A stop on a 5,000-row protocol: the UI thread's CPU without and with the results window open,
# measured in the same run on this display (bench/results_window_figures).
stop_figures=${RESULTS_WINDOW_FIGURES:-$(dirname "$exe")/../../bench/results_window_figures}
if [ -x "$stop_figures" ]; then
  "$stop_figures" 20 2>/dev/null
else
  echo "a stop with the results window: not measured, $stop_figures is not built"
fi

# What any program that refreshes every 10 ms costs on this machine, measured the same way, so
# that the figures above can be read against it (a virtual machine charges much for a wake-up).
floor=${WAKEUP_FLOOR:-$(dirname "$exe")/../../bench/wakeup_floor}
if [ ! -x "$floor" ]; then
  echo "floor of this machine: not measured, $floor is not built"
  exit 0
fi
echo "floor of this machine, for comparison:"
for mode in "bare" "qt-timer" "qt-paint 1" "qt-paint 2"; do
  # shellcheck disable=SC2086 # the mode is its words
  "$floor" $mode >/dev/null 2>&1 &
  pid=$!
  sleep 2
  case $mode in
    bare) label="  a bare loop on a 10 ms timer" ;;
    qt-timer) label="  Qt, one window, empty 10 ms timer" ;;
    "qt-paint 1") label="  Qt, one window, 2 small fills/10 ms" ;;
    "qt-paint 2") label="  Qt, two windows, 2 small fills/10 ms" ;;
  esac
  phase "$label"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
done
