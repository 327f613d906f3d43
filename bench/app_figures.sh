#!/usr/bin/env bash
# Figures of the real program under Xvfb: time to the first shown window, CPU
# use over 10 s idle and over 10 s with both lanes running, resident memory.
#   bench/app_figures.sh [path/to/Bergzeit2x]
set -euo pipefail
exe=${1:-build/src/app/Bergzeit2x}
seconds=${SECONDS_PER_PHASE:-10}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$exe" "$work/Bergzeit2x"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export BZ_DEVICE_FOLDER="$work/dev"  # never the machine's own serial ports
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$BZ_DEVICE_FOLDER"
chmod 700 "$XDG_RUNTIME_DIR"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Prints the program's CPU use over the next $seconds seconds, labelled $1.
cpu_use() {
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v label="$1" \
    'BEGIN { printf "CPU %s: %.2f %% of one core over %d s\n", label, 100 * t / hz / s, s }'
}

start_ns=$(date +%s%N)
BZ_REPORT_SHOWN=1 "$work/Bergzeit2x" >/dev/null 2>"$work/stderr" &
pid=$!
win=$(xdotool search --sync --onlyvisible --name "Bergzeit2x 2.2" | head -n 1)
shown_ns=$(awk '/^shown at/ {print $3; exit}' "$work/stderr")
echo "start to first shown window: $(( (shown_ns - start_ns) / 1000000 )) ms"

sleep 2
cpu_use "idle"

xdotool windowfocus --sync "$win"
xdotool key F5
sleep 1
xdotool key F5
sleep 1
cpu_use "with both lanes running"
echo "resident memory: $(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$pid/status")"
kill -TERM "$pid"
wait "$pid" || true
