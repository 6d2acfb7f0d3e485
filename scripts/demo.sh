#!/usr/bin/env bash
# The main job on the bundled examples: the GoZ round trip through the real plug-in. A Wavefront
# OBJ with its material and three texture images is saved as a GoZ file by quillet.hq's saver, the
# GoZ file is checked block by block, loaded back by quillet.hq's loader into a new scene (its tree
# printed and its JSON scene file written) and pictured; then the painted example (polypaint, a
# mask, polygroups) goes to OBJ and back. Prints each step and where the outputs went
# (build/demo/).
#
#   scripts/demo.sh            the GoZ round trip
#   scripts/demo.sh --traskel  then also the bridge: Traskel.exe under Wine hands the user over to
#                              a stand-in Tesk
set -euo pipefail
cd "$(dirname "$0")/.."

# The bridge part, inside its Wine session: Traskel.exe runs the way ZBrush starts it and hands the
# user over to a stand-in Tesk (the fake Tesk of the tests); prints everything that Tesk received.
traskel_inside_wine() {
# (Not indented: the Python program below is a here-document.)
build=$(pwd)/build/mingw
traskel="$build/apps/GoZ/Traskel.exe"
fake="$build/tests/GoZ/fake_tesk.exe"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# ZBrush's GoZ settings for Tesk, inside this session's Wine prefix (the public folder is fixed).
settings_dir="$WINEPREFIX/drive_c/users/Public/Pixologic/GoZApps/TeskKit"
mkdir -p "$settings_dir"
printf 'PATH = "%s"\r\n' "$(winpath "$fake")" >"$settings_dir/GoZ_Config.txt"
echo "== T3. settings: C:\\Users\\Public\\Pixologic\\GoZApps\\TeskKit\\GoZ_Config.txt"
sed 's/^/     /' "$settings_dir/GoZ_Config.txt" | tr -d '\r'

# Traskel starts the stand-in through the shell without arguments; its options travel in the
# environment. It shows its window after 0.5 s, its DDE service after 1 s, and answers busy once.
log="$WINEPREFIX/drive_c/fake_tesk.log"
export FAKE_TESK_OPTIONS="--log=C:\\fake_tesk.log|--window-delay=500|--service-delay=1000|--busy=1"
echo "== T4. run: Traskel.exe (no Tesk running yet; it should start the one configured)"
start=$EPOCHREALTIME
set +e
"$HQ_WINE" "$(winpath "$traskel")"
code=$?
set -e
awk -v c="$code" -v a="$start" -v b="$EPOCHREALTIME" \
  'BEGIN { printf "     Traskel.exe ended with exit code %d after %.1f s\n", c, b - a }'

echo "== T5. what the stand-in Tesk received"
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
}

traskel_demo() {
  echo "== T1. build: Traskel.exe and the stand-in Tesk (mingw preset)"
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw --target Traskel fake_tesk -j "$(nproc)"
  echo "== T2. Wine session: X display, fresh Wine prefix, wineserver"
  exec scripts/with-wine.sh "$0" --inside-wine
}

if [[ "${1:-}" == "--inside-wine" ]]; then
  traskel_inside_wine
fi

echo "== 1. setup: Debian packages"
scripts/setup.sh
echo "== 2. build: hqhost and quillet.hq (linux preset)"
cmake --preset linux >/dev/null
cmake --build --preset linux --target hqhost -j "$(nproc)" >/dev/null
hqhost=build/linux/host/cli/hqhost
out=build/demo
rm -rf "$out"
mkdir -p "$out"

step() {
  echo
  echo "== $1"
  echo "\$ ${*:2}"
  "${@:2}"
}

step "3. the module: its servers and their tags" "$hqhost" info
step "4. save: OBJ (+MTL, three images) -> GoZ through the module's saver" \
  "$hqhost" save examples/cube.obj "$out/cube.GoZ"
step "5. inspect: the blocks of the GoZ file, read without the module" \
  "$hqhost" inspect "$out/cube.GoZ"
step "6. load: GoZ -> a new scene through the module's loader; tree and JSON scene file" \
  "$hqhost" load "$out/cube.GoZ" --json "$out/cube.json"
step "7. convert: GoZ -> OBJ (+MTL) again" "$hqhost" convert "$out/cube.GoZ" "$out/cube_back.obj"
if "$hqhost" --help | grep -q '^  preview'; then
  step "8. preview: a picture of the loaded mesh" "$hqhost" preview "$out/cube.GoZ" "$out/cube.png"
fi

# The painted example: what a sculpt carries besides its surface.
step "9. inspect: the painted example, with polypaint, a mask, polygroups and polygons in none" \
  "$hqhost" inspect examples/painted.GoZ
if "$hqhost" --help | grep -q '^  preview'; then
  step "10. preview: a colour per polygroup; the polygons in none keep the surface colour" \
    "$hqhost" preview examples/painted.GoZ "$out/painted_groups.png" --color groups
fi
step "11. convert: GoZ -> OBJ; OBJ has no form for the mask, and hqhost says so" \
  "$hqhost" convert examples/painted.GoZ "$out/painted.obj"
step "12. convert: OBJ -> GoZ; the polypaint and the polygroups come back as they were" \
  "$hqhost" convert "$out/painted.obj" "$out/painted_back.GoZ"

echo
echo "== done: the round trip's outputs are in $out/"
for f in "$out"/*; do
  printf '     %-28s %6d bytes\n' "$f" "$(stat -c %s "$f")"
done

if [[ "${1:-}" == "--traskel" ]]; then
  echo
  traskel_demo
fi
