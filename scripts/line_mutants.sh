#!/usr/bin/env bash
# Whether the generated line test catches the engine's faults: each patch of
# scripts/line_mutants/ puts one fault into a scratch copy of the source
# tree, which is built (the test alone) and run over a range of seeds:
#
#   scripts/line_mutants.sh [first seed, 1] [last seed, 300] [jobs, 8] [fault ...]
#
# The engine as it is runs the range first. A fault is caught by a seed that
# breaks an invariant the engine as it is keeps for that seed (or that gives
# no result: a crash or a bus that stays busy); the seeds run in rounds of
# `jobs` processes, and a fault's run stops at the round that caught it.
# A patch with a "# Tables:" line is a rule the seeds of the range cannot
# show broken (its header says why): the hand-written tables named there are
# built and run against it instead, and a failing one catches it.
# Prints per fault "caught (seed N ...)" or "missed"; exits 0 only when every
# fault is caught. The copies and logs stay in build/line_mutants/ (the
# copies are brought up to date file by file, so a second run builds little;
# ccache is shared between them); the engine's results are kept while the
# test was not rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

usage() {
    echo "usage: $0 [first seed] [last seed] [jobs] [fault ...]" >&2
    exit 2
}
first="${1:-1}"
last="${2:-300}"
jobs="${3:-8}"
for n in "$first" "$last" "$jobs"; do
    [[ "$n" =~ ^[0-9]{1,9}$ ]] || usage
done
first=$((10#$first)); last=$((10#$last)); jobs=$((10#$jobs))
[ "$first" -ge 1 ] && [ "$last" -ge "$first" ] && [ "$jobs" -ge 1 ] || usage
shift $(( $# < 3 ? $# : 3 ))
faults=("$@")
if [ ${#faults[@]} -eq 0 ]; then
    for p in scripts/line_mutants/*.patch; do
        faults+=("$(basename "$p" .patch)")
    done
fi
for fault in "${faults[@]}"; do
    [ -f "scripts/line_mutants/$fault.patch" ] || { echo "no such fault: $fault" >&2; exit 2; }
done
scratch="$root/build/line_mutants"
mkdir -p "$scratch"
# Seeds a process runs in one go within a round.
per=4

# The tracked files of folder $1 into $2, only those that differ (so a build
# there redoes only what changed).
sync() {
    (cd "$1" && git -C "$root" ls-files -z) | python3 -c '
import filecmp, os, shutil, sys
dest = sys.argv[1]
for name in sys.stdin.buffer.read().decode().split("\0"):
    if not name or not os.path.isfile(name):
        continue
    to = os.path.join(dest, name)
    if os.path.isfile(to) and filecmp.cmp(name, to, shallow=False):
        continue
    os.makedirs(os.path.dirname(to), exist_ok=True)
    shutil.copyfile(name, to)
    shutil.copymode(name, to)
' "$2"
}

# The work tree as the run began into $1/src, then the patch $2 (none for
# the engine as it is), and the tests $3... built there (the generated test
# by default).
prepare() {
    local dir="$1" patch="$2"
    shift 2
    local targets=("${@:-protocol_tst_line_schedules}")
    mkdir -p "$dir/src"
    (cd "$scratch/tree" && sync . "$dir/src")
    if [ -n "$patch" ]; then
        (cd "$dir/src" && patch -p1 --quiet --no-backup-if-mismatch <"$root/$patch")
    fi
    if [ ! -f "$dir/build/build.ninja" ]; then
        cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >"$dir/configure.log" 2>&1
    fi
    # Paths relative to the copy, so every copy shares the cache.
    CCACHE_BASEDIR="$dir" CCACHE_NOHASHDIR=true \
        cmake --build "$dir/build" -j"$jobs" --target "${targets[@]}" >"$dir/build.log" 2>&1
}

# The hand-written tables a fault's patch names on its "# Tables:" line: a
# rule the seeds cannot show broken is checked by them instead.
tables_of() {
    sed -n 's/^# Tables: //p' "scripts/line_mutants/$1.patch"
}

# The first of the tables built in $1 that fails, if any.
failing_table() {
    local dir="$1" table
    shift
    for table in "$@"; do
        if ! (cd "$dir/build" && QT_QPA_PLATFORM=offscreen "tests/$table" >"$dir/$table.log" 2>&1); then
            echo "$table"
            return
        fi
    done
}

# Runs seeds $2 to $3 of the test built in $1, `jobs` processes at a time,
# and appends "seed N <letters broken, or ok>" to $1/results.
run_seeds() {
    local dir="$1" from="$2" to="$3" j=0
    local test="$dir/build/tests/protocol_tst_line_schedules"
    for (( s = from; s <= to; s += per, ++j )); do
        local count=$(( to - s + 1 < per ? to - s + 1 : per ))
        mkdir -p "$dir/run/$s"
        (
            cd "$dir/run/$s"
            QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=86400000 LINE_SEEDS="$count" LINE_FIRST_SEED="$s" \
                "$test" schedules >"$dir/run/$s.log" 2>&1 || true
        ) &
        if (( (j + 1) % jobs == 0 )); then wait; fi
    done
    wait
    for (( s = from; s <= to; ++s )); do
        local line
        line=$(grep -h -o -E "seed $s (kept every invariant|broke [a-z,]+) " "$dir"/run/*.log | head -1 || true)
        case "$line" in
            *kept*) echo "seed $s ok" ;;
            *broke*) echo "seed $s $(echo "$line" | awk '{print $4}')" ;;
            *) echo "seed $s none" ;;
        esac
    done >>"$dir/results"
}

# The letters a seed broke in $1/results ("ok": none).
broke() {
    awk -v s="$2" '$2 == s { print $3 }' "$1/results"
}

# Seed $2 once more with the test built in $1, alone: its letters.
again() {
    local dir="$1" seed="$2"
    mkdir -p "$dir/again/$seed"
    local line
    line=$(cd "$dir/again/$seed" && QT_QPA_PLATFORM=offscreen LINE_SEED="$seed" \
        "$dir/build/tests/protocol_tst_line_schedules" schedules 2>&1 | grep -o -E "seed $seed (kept every invariant|broke [a-z,]+) " | head -1 || true)
    case "$line" in
        *kept*) echo ok ;;
        *broke*) echo "$line" | awk '{print $4}' ;;
        *) echo none ;;
    esac
}

# Letters of two runs together.
union() {
    local letters
    letters=$(echo "$1,$2" | tr ',' '\n' | grep -v -E '^(ok|none)?$' | sort -u | paste -s -d, -)
    echo "${letters:-ok}"
}

# Whether the fault's result for a seed shows what the engine as it is does not.
catches() {
    local mutant="$1" base="$2"
    [ "$mutant" = none ] && [ "$base" != none ] && return 0
    [ "$mutant" = ok ] || [ "$mutant" = none ] && return 1
    local letter
    for letter in ${mutant//,/ }; do
        [[ ",$base," == *",$letter,"* ]] || return 0
    done
    return 1
}

started=$(date +%s)
# One look at the work tree: every copy is of the tree as it was now.
mkdir -p "$scratch/tree"
sync "$root" "$scratch/tree"
base="$scratch/engine"
echo "building the engine as it is"
prepare "$base" "" || { echo "the engine as it is does not build (see $base/build.log)"; exit 2; }
# Its results of a run before are kept while nothing of the test was rebuilt
# (the faults alone changed) and they cover the range.
covered() {
    local s
    for (( s = first; s <= last; ++s )); do
        [ -n "$(broke "$base" "$s")" ] || return 1
    done
}
if ! grep -q "ninja: no work to do" "$base/build.log" || ! [ -f "$base/results" ] || ! covered; then
    rm -rf "$base/run" "$base/again" "$base/results"
    run_seeds "$base" "$first" "$last"
fi
echo "the engine as it is, seeds $first to $last: $(grep -c ' ok$' "$base/results") kept every invariant;" \
    "broken: $(awk '$3 != "ok" { printf "%s%s %s", sep, $2, $3; sep = ", " }' "$base/results")"

missed=0
round=$(( jobs * per ))
for fault in "${faults[@]}"; do
    dir="$scratch/$fault"
    read -r -a tables <<<"$(tables_of "$fault")"
    if ! prepare "$dir" "scripts/line_mutants/$fault.patch" "${tables[@]}"; then
        echo "$fault: does not build or apply (see $dir/build.log)"
        missed=1
        continue
    fi
    rm -rf "$dir/run" "$dir/again" "$dir/results"
    caught=""
    if [ ${#tables[@]} -gt 0 ]; then
        # A table the engine as it is fails would catch anything.
        prepare "$base" "" "${tables[@]}" || { echo "the engine as it is does not build (see $base/build.log)"; exit 2; }
        table=$(failing_table "$base" "${tables[@]}")
        [ -z "$table" ] || { echo "the engine as it is fails $table"; exit 2; }
        table=$(failing_table "$dir" "${tables[@]}")
        if [ -n "$table" ]; then
            echo "$fault: caught (by the table $table)"
        else
            echo "$fault: missed (by the tables ${tables[*]})"
            missed=1
        fi
        continue
    fi
    for (( from = first; from <= last; from += round )); do
        to=$(( from + round - 1 < last ? from + round - 1 : last ))
        run_seeds "$dir" "$from" "$to"
        for (( s = from; s <= to; ++s )); do
            m=$(broke "$dir" "$s"); b=$(broke "$base" "$s")
            catches "$m" "$b" || continue
            # A timing judged under load may differ from run to run: the
            # seed catches only when a run of each alone says so again.
            b=$(union "$b" "$(again "$base" "$s")")
            m2=$(again "$dir" "$s")
            if catches "$m2" "$b"; then
                caught="seed $s: broke $m2, where the engine as it is gives $b"
                break
            fi
        done
        [ -z "$caught" ] || break
    done
    if [ -n "$caught" ]; then
        echo "$fault: caught ($caught)"
    else
        echo "$fault: missed"
        missed=1
    fi
done
echo "took $(( $(date +%s) - started )) s"
exit "$missed"
