#!/usr/bin/env bash
# The main job, for now: set up, build the Windows programs, and run Traskel.exe under Wine the way
# ZBrush would, handing the user over to a stand-in Tesk (the fake Tesk of the tests). Prints each
# step and everything the stand-in Tesk received.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != "--inside-wine" ]]; then
  echo "== 1. setup: Debian packages"
  scripts/setup.sh
  echo "== 2. build: Traskel.exe and the stand-in Tesk (mingw preset)"
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw --target Traskel fake_tesk -j "$(nproc)"
  echo "== 3. Wine session: X display, fresh Wine prefix, wineserver"
  exec scripts/with-wine.sh "$0" --inside-wine
fi

build=$(pwd)/build/mingw
traskel="$build/apps/GoZ/Traskel.exe"
fake="$build/tests/GoZ/fake_tesk.exe"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# ZBrush's GoZ settings for Tesk, inside this session's Wine prefix (the public folder is fixed).
settings_dir="$WINEPREFIX/drive_c/users/Public/Pixologic/GoZApps/TeskKit"
mkdir -p "$settings_dir"
printf 'PATH = "%s"\r\n' "$(winpath "$fake")" >"$settings_dir/GoZ_Config.txt"
echo "== 4. settings: C:\\Users\\Public\\Pixologic\\GoZApps\\TeskKit\\GoZ_Config.txt"
sed 's/^/     /' "$settings_dir/GoZ_Config.txt" | tr -d '\r'

# Traskel starts the stand-in through the shell without arguments; its options travel in the
# environment. It shows its window after 0.5 s, its DDE service after 1 s, and answers busy once.
log="$WINEPREFIX/drive_c/fake_tesk.log"
export FAKE_TESK_OPTIONS="--log=C:\\fake_tesk.log|--window-delay=500|--service-delay=1000|--busy=1"
echo "== 5. run: Traskel.exe (no Tesk running yet; it should start the one configured)"
start=$EPOCHREALTIME
set +e
"$HQ_WINE" "$(winpath "$traskel")"
code=$?
set -e
awk -v c="$code" -v a="$start" -v b="$EPOCHREALTIME" \
  'BEGIN { printf "     Traskel.exe ended with exit code %d after %.1f s\n", c, b - a }'

echo "== 6. what the stand-in Tesk received"
for _ in $(seq 1 100); do
  grep -q '^execute accepted' "$log" 2>/dev/null && break
  sleep 0.1
done
python3 - "$log" <<'PY'
import sys
messages = {0x100: "WM_KEYDOWN", 0x101: "WM_KEYUP", 0x104: "WM_SYSKEYDOWN", 0x105: "WM_SYSKEYUP"}
keys = {0x10: "VK_SHIFT", 0x11: "VK_CONTROL", 0x12: "VK_MENU"}
try:
    lines = open(sys.argv[1]).read().splitlines()
except OSError:
    print("     (no log: the stand-in Tesk was never started)")
    sys.exit(1)
for line in lines:
    word, *rest = line.split(" ")
    if word == "key":
        message, key, lparam = (int(x, 16) for x in rest)
        print(f"     key message  {messages.get(message, hex(message)):<13} "
              f"{keys.get(key, hex(key)):<10} lParam 0x{lparam:08X}")
    elif word == "execute":
        answer, data = rest[0], bytes.fromhex(rest[1] if len(rest) > 1 else "")
        print(f"     DDE execute  {data!r} ({len(data)} bytes), answered {answer}")
    elif word == "pid":
        print(f"     started      (process {rest[0]})")
    elif word == "window":
        print("     window       \"Untitled - Tesk\", class WMgrBasic")
    elif word == "service":
        print("     DDE service  \"tesk\", topic \"system\"")
    else:
        print("     " + line)
ok = any(l.startswith("execute accepted") for l in lines)
print("== done: the hand-over " + ("reached Tesk" if ok else "did NOT reach Tesk"))
sys.exit(0 if ok else 1)
PY
exit "$code"
