#!/bin/sh
# A shader file of the game's own that does not compile: the window does not open on a broken
# picture; the game names the file, the line and the driver's message, and exits 1.
#   run_shader_error.sh HAULWAY ASSETS WORKDIR
set -u
haulway=$1
assets=$2
work=$3
. "$(dirname "$0")/window_test_env.sh"
# The game's assets, with a copy of the shaders in which line 5 of sky.frag is broken.
mkdir assets
for f in "$assets"/*; do ln -s "$f" assets/; done
rm assets/shaders
cp -r "$assets/shaders" assets/shaders
sed -i '5s/$/ not glsl;/' assets/shaders/sky.frag
xvfb-run -a -s "-screen 0 800x600x24" "$haulway" --assets "$work/assets" --data-dir "$work/data" --frames 2 2> err.txt
status=$?
cat err.txt
failed=0
[ "$status" -eq 1 ] || { echo "expected exit 1, got $status"; failed=1; }
grep -q "shaders/sky.frag:5: " err.txt || { echo "the message does not name sky.frag line 5"; failed=1; }
grep -q "error" err.txt || { echo "the message does not carry the driver's words"; failed=1; }
exit $failed
