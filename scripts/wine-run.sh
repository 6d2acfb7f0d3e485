#!/usr/bin/env bash
# Runs one Windows program under Wine: the emulator of the mingw build. The Wine prefix, the X
# display and the persistent wineserver come from scripts/with-wine.sh, which the test command uses.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" ]]; then
  echo "wine-run.sh: no Wine session; run this through scripts/with-wine.sh" >&2
  exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
exec "${HQ_WINE:-/usr/lib/wine/wine64}" "$@"
