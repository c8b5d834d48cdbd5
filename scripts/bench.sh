#!/usr/bin/env bash
# Installs what is missing (the benchmarks' yardsticks too), builds, and runs
# one benchmark on an X display of its own (Xvfb, 1920x1080), as users see the
# tool: scripts/bench.sh bench_startup, scripts/bench.sh bench_live_day --realtime
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 bench_<name> [arguments]" >&2; exit 2; }
scripts/install-deps.sh --bench
scripts/build.sh
bench="$1"
shift
exec xvfb-run -a -s "-screen 0 1920x1080x24" "build/bench/$bench" "$@"
