# Sourced by the scripts that start the real program. UseProgramSandbox <folder> gives it a home,
# settings and runtime folder of its own there, and an empty device folder, so that a run never
# touches the user's settings or the machine's own serial devices.
UseProgramSandbox() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_RUNTIME_DIR="$1/run"
  export BZ_DEVICE_FOLDER="$1/dev"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$BZ_DEVICE_FOLDER"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# StartPrivateDisplay <folder> [screen]: starts an X server (Xvfb) on a display number that the
# server itself finds free, so that two scripts started at once never pick the same one, and
# exports DISPLAY; its process id is in PRIVATE_DISPLAY_PID (the caller ends it). The display
# number is written to <folder>/display. -noreset: by default the server resets when its last
# client leaves and drops every client still connecting, so the program, started right after the
# readiness check's client, could find no display on a busy machine.
StartPrivateDisplay() {
  local folder=$1 screen=${2:-1280x800x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" >/dev/null 2>&1 &
  PRIVATE_DISPLAY_PID=$!
  for _ in $(seq 1 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=:$(head -n 1 "$folder/display")
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb on $DISPLAY does not answer"
  return 1
}

# WaitForWindow <name pattern>: prints the id of the first window whose name matches, waiting up
# to 10 s for it; fails when none appears.
WaitForWindow() {
  local win
  for _ in $(seq 1 100); do
    win=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}

# Ends the X server StartPrivateDisplay started and waits until it has cleaned up its socket and
# lock file: a server started right after could otherwise take the same number and lose its
# socket to the old one's clean-up.
StopPrivateDisplay() {
  [ -n "${PRIVATE_DISPLAY_PID:-}" ] || return 0
  kill "$PRIVATE_DISPLAY_PID" 2>/dev/null || return 0
  wait "$PRIVATE_DISPLAY_PID" 2>/dev/null || true
}
