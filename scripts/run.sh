#!/usr/bin/env bash
# Installs what is missing, builds the tool and its simulator (nothing else) and
# starts the tool in the current folder (the tool keeps config/, dataReal/ and
# dataPoll/ below the folder it runs in).
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" bmstool bms_simulator
cd "$here"
exec "$root/build/bmstool" "$@"
