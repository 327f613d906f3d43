#!/usr/bin/env bash
# Prints the office exports' times (bench/office_export_figures.cpp) for 30 and 1,000 rows,
# fresh and running office, on a virtual display, with an office profile of its own.
#   BUILD_DIR  the build folder (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
figures=$build_dir/bench/office_export_figures
[ -x "$figures" ] || { echo "build office_export_figures first (needs the LibreOffice SDK)"; exit 1; }

work=$(mktemp -d)
PRIVATE_DISPLAY_PID=
trap 'StopPrivateDisplay; rm -rf "$work"' EXIT
source scripts/program-sandbox.sh
# The club's template: one line, made into a Word 97 document by the office itself.
printf 'Skiclub Bergtal\n' >"$work/Protokollvorlage.txt"
timeout -k 5 120 soffice --headless --norestore "-env:UserInstallation=file://$work/convert-profile" \
  --convert-to doc:"MS Word 97" --outdir "$work" "$work/Protokollvorlage.txt" >/dev/null
mkdir -p "$work/out"
StartPrivateDisplay "$work" 1280x1024x24
timeout -k 10 600 "$figures" "$work/Protokollvorlage.doc" "$work/out" "$work/profile"
