#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UBSan) and runs each for
# SECONDS (60 unless given), one after another; further arguments name the targets to run.
# Prints one line per target: executions, executions per second, coverage, findings.
# Inputs found are kept in build/fuzz/work/<target>/; a finding's input lands in .../findings/
# and belongs, once fixed, in fuzz/regressions/<target>/. Exits 1 when any target found one.
#   FUZZ_TIMEOUT  seconds one input may take (1)
#   FUZZ_JOBS     targets run side by side (1)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(whois rdap service zone names results settings journal)
fi
timeout_s=${FUZZ_TIMEOUT:-1}
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

# Longer inputs where the reader's input is long by nature.
max_len() {
  case $1 in
    whois|zone|settings) echo 65536 ;;
    journal) echo 131072 ;;
    *) echo 8192 ;;
  esac
}

run_one() {
  local t=$1 work=$root/build/fuzz/work/$1
  mkdir -p "$work/corpus" "$work/findings"
  rm -f "$work/findings"/* "$work/log.txt"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  QT_QPA_PLATFORM=offscreen \
    "$root/build/fuzz/fuzz_$t" "$work/corpus" "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t" \
      -max_total_time="$seconds" -timeout="$timeout_s" -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -max_len="$(max_len "$t")" -artifact_prefix="$work/findings/" -print_final_stats=1 \
      >"$work/log.txt" 2>&1 || true
}

report() {
  local t=$1 work=$root/build/fuzz/work/$1
  local log=$work/log.txt
  local execs rate cov findings
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  rate=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  findings=$(find "$work/findings" -type f | wc -l)
  printf '%-9s executions %-10s per second %-7s coverage %-22s findings %s\n' \
    "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$findings"
  if [ "$findings" -gt 0 ]; then
    find "$work/findings" -type f | sed 's/^/          /'
    grep -E 'property broken|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$log" | head -3 | sed 's/^/          /'
    return 1
  fi
}

pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
wait

status=0
for t in "${targets[@]}"; do
  report "$t" || status=1
done
exit $status
