#!/usr/bin/env bash
# Configures and builds in build/: the targets named (scripts/build.sh bmstool),
# or everything (the tool, its simulator, tests and benchmarks) when none is.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
targets=()
for t in "$@"; do
    targets+=(--target "$t")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
