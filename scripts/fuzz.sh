#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a while. Not part of the tests.
#
#   scripts/fuzz.sh [seconds per target]      (default 180)
#
# Needs clang and its runtime (Debian: clang, libclang-rt-14-dev or the
# version that goes with clang); a crash or sanitizer report stops the run and
# leaves the input that caused it in build-fuzz/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-180}"
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null; then
    echo "clang++ not found: install clang and libclang-rt-dev to fuzz" >&2
    exit 1
fi

CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j3

# Seeds: a well-formed reply to each request kind, and the line's own copy of a
# read, so the fuzzer starts from frames the machine takes.
corpus="$build/corpus/fuzz_replies"
mkdir -p "$corpus"
python3 - "$corpus" <<'PY'
import os, struct, sys

def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc

def frame(addr, order, start, end, data):
    body = bytes([addr, order]) + struct.pack(">HHH", start, end, len(data)) + data
    return body + struct.pack("<H", crc16(body))

def seed(name, kind, start, line):
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(bytes([kind, 0]) + struct.pack(">H", start) + line)

live = bytes(range(160))
seed("live", 0, 0x1000, frame(0, 0x78, 0x1000, 0x10A0, live))
seed("echo-then-live", 0, 0x1000, frame(0, 0x78, 0x1000, 0x10A0, b"") + frame(0, 0x78, 0x1000, 0x10A0, live))
seed("protection-odd", 0, 0x1801, frame(0, 0x78, 0x1801, 0x1900, bytes(255)))
seed("history", 0, 0x4000, frame(0, 0x78, 0x4000, 0x4001, bytes(range(89))))
seed("master", 1, 0, frame(0, 0x44, 0, 0x043C, bytes(1084)))
seed("slave", 2, 0, frame(0, 0x45, 0, 0x0050, bytes(80)))
seed("write", 3, 0x1800, frame(0, 0x79, 0x1800, 0x1802, b""))
PY

"$build/fuzz_replies" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$build/" "$corpus"
