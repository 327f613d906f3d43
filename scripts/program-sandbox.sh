# Sourced by the scripts that start the real program: UseProgramSandbox <folder> gives it a home,
# settings and runtime folder of its own there, and an empty device folder, so that a run never
# touches the user's settings or the machine's own serial devices.
UseProgramSandbox() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_RUNTIME_DIR="$1/run"
  export BZ_DEVICE_FOLDER="$1/dev"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$BZ_DEVICE_FOLDER"
  chmod 700 "$XDG_RUNTIME_DIR"
}
