#!/usr/bin/env bash
# The Windows hqhost.exe under Wine with the Windows quillet.hq: info lists both servers, load reads
# a bundled example, save writes a GoZ file from a bundled OBJ, and a missing file fails with a
# message naming it. Runs inside a Wine session (scripts/with-wine.sh); one CTest test.
#   windows_program_check.sh HQHOST_EXE QUILLET_HQ EXAMPLES_DIR
set -uo pipefail
exe=$1
module=$2
examples=$3
emulator=$(dirname "$0")/../../scripts/wine-run.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/hqhost-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED-STATUS PATTERN COMMAND...: runs the command, and fails the test when its exit
# status differs or its output (standard output and error together) lacks the pattern.
check() {
  local name=$1 expected=$2 pattern=$3
  shift 3
  local output status
  output=$("$emulator" "$exe" "$@" 2>&1 | tr -d '\r')
  status=${PIPESTATUS[0]}
  if [[ $status -ne $expected ]] || ! grep -qF -- "$pattern" <<<"$output"; then
    echo "FAILED $name: exit status $status (expected $expected), output:"
    sed 's/^/    /' <<<"$output"
    failures=$((failures + 1))
  else
    echo "ok     $name"
  fi
}

check info 0 'saver.outClass = "scene2"' info --module "$module"
check load 0 'result: 0x00000000 ResultOk' load "$examples/cube.GoZ" --module "$module"
check load-module-line 0 'CGoZLoader::Recognize' load "$examples/triangle.GoZ" --verbose --module "$module"
check save 0 'Scene saved successfully.' save "$examples/cube.obj" "$work/cube.GoZ" --module "$module"
check saved-file 0 '25001 UVs' inspect "$work/cube.GoZ"
check missing-file 1 'missing.GoZ": no such file' load "$work/missing.GoZ" --module "$module"
exit $((failures > 0))
