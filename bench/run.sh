#!/usr/bin/env bash
# Builds in Release and runs every benchmark; prints one "BENCH <name> <value> <unit>" line each.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
./build/bench/quillmere_bench "$@"
