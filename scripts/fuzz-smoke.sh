#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan and UBSan) and runs each one for a
# bounded time from its seed corpus, all at once. Fails when a target does not build, or finds a
# crash, a leak, a sanitizer report or a failed check; the input that did it is kept under
# build/fuzz/artifacts/<target>/ and named in the output.
#   scripts/fuzz-smoke.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${HQ_FUZZ_SECONDS:-60}}
build=${HQ_FUZZ_BUILD:-build/fuzz}
targets=(goz_load_fuzzer goz_inspect_fuzzer goz_config_fuzzer scene_file_fuzzer obj_read_fuzzer)

cmake --preset fuzz -B "$build" ${HQ_FUZZ_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc)"

# Each run grows a corpus of its own, started from the seeds; the seeds in fuzz/corpus/ stay as
# they are.
run_target() {
  local target=$1 seeds=$2
  local work="$build/fuzz-work/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  local extra=()
  if [[ $target == goz_load_fuzzer || $target == goz_inspect_fuzzer ]]; then
    extra+=(-dict=fuzz/goz.dict)
  elif [[ $target == obj_read_fuzzer ]]; then
    extra+=(-dict=fuzz/obj.dict)
  fi
  # The loader prints one line per file test; close_fd_mask=1 keeps it out of the log.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$artifacts/" "${extra[@]}" \
    "$work" "fuzz/corpus/$seeds" >"$build/fuzz-work/$target.log" 2>&1
}

mkdir -p "$build/fuzz-work"
declare -A pids
for target in "${targets[@]}"; do
  run_target "$target" "${target%_fuzzer}" &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    echo "== fuzz $target: ${seconds} s, no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-work/$target.log" | grep -o '[0-9]*$') inputs)"
  else
    status=1
    echo "== fuzz $target: FAILED; its log:"
    tail -n 60 "$build/fuzz-work/$target.log"
    ls -1 "$build/artifacts/$target" 2>/dev/null | sed "s|^|   kept: $build/artifacts/$target/|"
  fi
done
exit $status
