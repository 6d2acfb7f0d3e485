#!/usr/bin/env bash
# The main job on the bundled examples: the GoZ round trip through the real plug-in. A Wavefront
# OBJ with its material and three texture images is saved as a GoZ file by quillet.hq's saver, the
# GoZ file is checked block by block, loaded back by quillet.hq's loader into a new scene (its tree
# printed and its JSON scene file written) and pictured; then the painted example (polypaint, a
# mask, polygroups) goes to OBJ and back. Prints each step and where the outputs went
# (build/demo/).
#
#   scripts/demo.sh            the GoZ round trip
#   scripts/demo.sh --traskel  then also the journey under Wine: three subtools from ZBrush's
#                              public folder through Traskel.exe to a stand-in Tesk, which loads
#                              them through quillet.hq, and back through hqhost.exe
set -euo pipefail
cd "$(dirname "$0")/.."

# The bridge part, inside its Wine session: the journey of three subtools as an artist makes it.
# ZBrush's public folder holds a send of three subtools; Traskel.exe runs the way ZBrush starts it
# and starts the stand-in Tesk, which receives them through quillet.hq; hqhost.exe sends them back
# and starts a stand-in of ZBrush's receiver; the folder is then shown as ZBrush finds it.
traskel_inside_wine() {
build=$(pwd)/build/mingw
traskel="$build/apps/GoZ/Traskel.exe"
tesk="$build/host/tesk/Tesk.exe"
hqhost="$build/host/cli/hqhost.exe"
receiver="$build/tests/GoZ/GoZBrushFromApp.exe"
subtools="$build/tests/GoZ/sent_subtools"
out=$(pwd)/build/demo/journey
winpath() { printf 'Z:%s' "${1//\//\\}"; }
indent() { sed 's/^/     /' | tr -d '\r'; }
wait_for() { # wait_for FILE PATTERN: up to 60 s for a line of FILE to match
  for _ in $(seq 1 600); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
rm -rf "$out"
mkdir -p "$out"

# ZBrush's public folder inside this session's Wine prefix (the bridge reads it at a fixed place).
public="$WINEPREFIX/drive_c/users/Public/Pixologic"
project="$public/GoZProjects/Default"
mkdir -p "$public/GoZApps/TeskKit" "$public/GoZBrush" "$project"
cp "$subtools"/*.GoZ "$subtools"/*.png "$project/"
cp "$receiver" "$public/GoZBrush/GoZBrushFromApp.exe"
printf 'PATH = "%s"\r\n' "$(winpath "$tesk")" >"$public/GoZApps/TeskKit/GoZ_Config.txt"
for name in Head Helmet "Visor Left"; do
  printf 'C:\\Users\\Public\\Pixologic\\GoZProjects\\Default\\%s\r\n' "$name"
done >"$public/GoZBrush/GoZ_ObjectList.txt"
echo "== T3. ZBrush's send: three subtools in C:\\Users\\Public\\Pixologic"
(cd "$public" && find . -type f -printf '%P  (%s bytes)\n' | sort | indent)
echo "   GoZApps\\TeskKit\\GoZ_Config.txt:"
indent <"$public/GoZApps/TeskKit/GoZ_Config.txt"
echo "   GoZBrush\\GoZ_ObjectList.txt:"
indent <"$public/GoZBrush/GoZ_ObjectList.txt"

# The stand-in Tesk is started without arguments; its settings file is named in the environment.
# It quits by itself 3 s after its last request.
printf 'LOG = tesk.log\r\nSCENE = received.json\r\nIDLE = 3\r\n' >"$out/tesk_settings.txt"
export TESK_SETTINGS; TESK_SETTINGS=$(winpath "$out/tesk_settings.txt")
export FAKE_RECEIVER_LOG; FAKE_RECEIVER_LOG=$(winpath "$out/receiver.log")
echo "== T4. run: Traskel.exe, as ZBrush starts it (no Tesk running yet)"
start=$EPOCHREALTIME
set +e
"$HQ_WINE" "$(winpath "$traskel")"
code=$?
set -e
awk -v c="$code" -v a="$start" -v b="$EPOCHREALTIME" \
  'BEGIN { printf "     Traskel.exe ended with exit code %d after %.1f s\n", c, b - a }'

echo "== T5. the stand-in Tesk, started by Traskel.exe: its log"
wait_for "$out/tesk.log" '^receive end' || true
indent <"$out/tesk.log" 2>/dev/null || echo "     (no log: the stand-in Tesk was never started)"
grep -q '^receive end: status 0' "$out/tesk.log" 2>/dev/null || {
  echo "== done: the subtools did NOT reach Tesk"
  exit 1
}

echo "== T6. send back: hqhost.exe goz send, which starts ZBrush's receiver"
echo "\$ hqhost.exe goz send build\\demo\\journey\\received.json"
set +e
"$HQ_WINE" "$(winpath "$hqhost")" goz send "$(winpath "$out/received.json")" 2>&1 | indent
send=${PIPESTATUS[0]}
set -e
[[ "$send" == 0 ]] && { wait_for "$out/receiver.log" '^end' || true; }
echo "   the receiver (a stand-in of GoZBrushFromApp.exe) found, when it started:"
indent <"$out/receiver.log" 2>/dev/null || echo "     (it never ran)"

echo "== T7. the public folder as ZBrush finds it"
(cd "$public" && find . -type f -printf '%P  (%s bytes)\n' | sort | indent)
echo "   Head.ztn: $(tr -d '\r\n' <"$project/Head.ztn" 2>/dev/null)"
# What comes back is the bytes that were sent.
for name in Head Helmet "Visor Left"; do
  if cmp -s "$project/$name.GoZ" "$subtools/$name.GoZ"; then
    echo "     $name.GoZ: the mesh, its name and its data as they were sent"
  else
    echo "     $name.GoZ: DIFFERS from what was sent; it came back as"
    "$HQ_WINE" "$(winpath "$hqhost")" inspect "$(winpath "$project/$name.GoZ")" 2>&1 | indent
    send=1
  fi
done
wait_for "$out/tesk.log" '^quit' || true
echo "     Tesk: $(grep '^quit' "$out/tesk.log" || echo 'still running')"
cp -r "$public" "$out/public"
echo "== done: the journey's files are in build/demo/journey/ (public/ is the folder at the end)"
exit "$send"
}

traskel_demo() {
  echo "== T1. build: Traskel.exe, the stand-in Tesk, hqhost.exe and the subtools (mingw preset)"
  cmake --preset mingw >/dev/null
  cmake --build --preset mingw --target Traskel tesk hqhost fake_receiver sent_subtools \
    -j "$(nproc)" >/dev/null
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
