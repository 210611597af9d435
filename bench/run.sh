#!/usr/bin/env bash
# Builds in Release and runs every benchmark; prints one "BENCH <name> <value> <unit>" line each.
# `bench/run.sh cli` alone takes about a minute: 600 checks paced 100 ms apart.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ $# -eq 0 ] || [ "$1" = lexa ]; then
  out=$(mktemp -d)
  start=$(date +%s.%N)
  ./build/bench/lexa_build data "$out/lexa.dll"
  end=$(date +%s.%N)
  rm -rf "$out"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "BENCH lexa_build_s %.4f s\n", b - a }'
  [ $# -eq 0 ] || exit 0
fi
./build/bench/quillmere_bench "$@"
