#!/usr/bin/env bash
# The fuzz smoke run for longer: by default an hour per target, all targets at once.
#   scripts/fuzz-long.sh [seconds per target, default 3600]
set -euo pipefail
exec "$(dirname "$0")/fuzz-smoke.sh" "${1:-3600}"
