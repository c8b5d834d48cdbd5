#!/usr/bin/env bash
# The generated test of the line's timing over a long range of seeds, split
# over parallel processes:
#
#   scripts/line_schedules.sh <seeds> [first seed, 1] [jobs, 4]
#
# Builds the test when needed, then prints the seeds run, every seed that
# broke an invariant (with the invariants' letters, as the test names them)
# and the command that replays it. Each process's log stays in
# build/line_schedules/ until the next run. Exits 1 when a seed broke an
# invariant or gave no result.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

usage() {
    echo "usage: $0 <seeds> [first seed] [jobs]" >&2
    exit 2
}
[ $# -ge 1 ] && [ $# -le 3 ] || usage
seeds="$1"
first="${2:-1}"
jobs="${3:-4}"
for n in "$seeds" "$first" "$jobs"; do
    [[ "$n" =~ ^[0-9]{1,9}$ ]] || usage
done
seeds=$((10#$seeds)); first=$((10#$first)); jobs=$((10#$jobs))
[ "$seeds" -ge 1 ] && [ "$jobs" -ge 1 ] || usage
[ "$first" -ge 1 ] && [ $((first + seeds - 1)) -le 4294967295 ] || usage

scripts/build.sh protocol_tst_line_schedules >/dev/null
test="$root/build/tests/protocol_tst_line_schedules"
logs="$root/build/line_schedules"
rm -rf "$logs"
mkdir -p "$logs"

# Each process runs a stretch of the range in a folder of its own (the tool
# keeps its files below the folder it runs in).
per=$(( (seeds + jobs - 1) / jobs ))
last=$(( first + seeds - 1 ))
started=$(date +%s)
for (( j = 0; j < jobs; ++j )); do
    from=$(( first + j * per ))
    [ "$from" -le "$last" ] || break
    count=$(( last - from + 1 < per ? last - from + 1 : per ))
    mkdir "$logs/$j"
    (
        cd "$logs/$j"
        QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=86400000 LINE_SEEDS="$count" LINE_FIRST_SEED="$from" \
            "$test" >"$logs/$j.log" 2>&1 || true
    ) &
done
wait
took=$(( $(date +%s) - started ))

results="$logs/results"
grep -h -o -E 'seed [0-9]+ (kept every invariant|broke [a-z,]+) \([0-9.]+ s\)' "$logs"/*.log | sort -n -k2 >"$results" || true
echo "seeds run: $first to $last ($seeds seeds, $jobs processes, ${took} s)"
awk 'match($0, /\([0-9.]+ s\)$/) { t += substr($0, RSTART + 1, RLENGTH - 4); n++ }
     END { if (n) printf "a seed took %.1f s on average (%d with a result)\n", t / n, n }' "$results"

failed=0
while read -r _ seed verb what _; do
    [ "$verb" = broke ] || continue
    failed=1
    echo "seed $seed broke $what; replay: LINE_SEED=$seed QT_QPA_PLATFORM=offscreen $test"
done <"$results"
for (( seed = first; seed <= last; ++seed )); do
    if ! grep -q -E "^seed $seed " "$results"; then
        failed=1
        echo "seed $seed gave no result (a crash or a hang: see $logs/); replay: LINE_SEED=$seed QT_QPA_PLATFORM=offscreen $test"
    fi
done
[ "$failed" -eq 0 ] && echo "no seed broke an invariant"
exit "$failed"
