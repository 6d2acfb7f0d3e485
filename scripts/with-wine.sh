#!/usr/bin/env bash
# with-wine.sh COMMAND...: runs COMMAND inside a Wine session of its own: an Xvfb display on a free
# number, a fresh WINEPREFIX made with `wineboot -i`, and one `wineserver -p` kept alive for the whole
# command so that each Windows process starts quickly. Stops only what it started.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/hq-wine.XXXXXX")
xvfb_pid=""

cleanup() {
  local status=$?
  if [[ -n "${WINEPREFIX:-}" && -d "${WINEPREFIX}" ]]; then
    "${HQ_WINESERVER}" -k >/dev/null 2>&1 || true
  fi
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" >/dev/null 2>&1 || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM

HQ_WINESERVER=/usr/lib/wine/wineserver64
[[ -x "$HQ_WINESERVER" ]] || HQ_WINESERVER=$(command -v wineserver)
export HQ_WINE=/usr/lib/wine/wine64
[[ -x "$HQ_WINE" ]] || HQ_WINE=$(command -v wine64 || command -v wine)

# A display number that no X server of this machine uses: Xvfb -displayfd picks one and names it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 1 200); do
  display=$(tr -d '[:space:]' <"$work/display" 2>/dev/null || true)
  [[ -n "$display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[[ -n "$display" ]] || { echo "with-wine.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
"$HQ_WINESERVER" -p
"$HQ_WINE" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }

"$@"
