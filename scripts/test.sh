#!/usr/bin/env bash
# Every test of every build: the format check; the native, sanitizer and ThreadSanitizer tests; a
# short run of each fuzz target; last the Windows build's tests under Wine. Each test stage ends with
# CTest's summary. Fails if anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
scripts/check-format.sh

for preset in linux asan tsan mingw; do
  cmake --preset "$preset" >/dev/null
done
# The four builds share the machine; each gets all cores, one after the other, which keeps the
# compiler's peak memory bounded.
for preset in linux asan tsan mingw; do
  echo "== build $preset"
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in linux asan tsan; do
  echo "== test $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done
echo "== fuzz smoke"
scripts/fuzz-smoke.sh || status=1
echo "== test mingw (under Wine)"
scripts/with-wine.sh ctest --preset mingw -j "$jobs" || status=1
exit $status
