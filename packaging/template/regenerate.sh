#!/usr/bin/env bash
# Makes Protokollvorlage.doc, the plain document template shipped with the program, from its
# source Protokollvorlage.fodt with LibreOffice. Run after changing the source; commit both.
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
soffice -env:UserInstallation="file://$profile" --headless --convert-to doc --outdir . \
  Protokollvorlage.fodt
