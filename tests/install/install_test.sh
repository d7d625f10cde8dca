#!/bin/sh
# Installs the game into a scratch prefix, moves the installed tree somewhere else and plays it
# from another folder: the installed game must find its own assets, not the checkout's.
# Then checks the desktop entry and the metainfo with the desktop's own validators where present.
# usage: install_test.sh BUILD_DIR WORK_DIR
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"

app=org.haulway.Haulway
for f in bin/haulway share/haulway/scenes/gameplay.json share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man6/haulway.6 share/doc/haulway/LICENSE \
         share/icons/hicolor/48x48/apps/$app.png share/icons/hicolor/64x64/apps/$app.png \
         share/icons/hicolor/128x128/apps/$app.png share/icons/hicolor/256x256/apps/$app.png \
         share/icons/hicolor/scalable/apps/$app.svg; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ ! -e "$work/prefix/share/haulway/icons/draw_icon.py" ] || { echo "a developer tool was installed"; exit 1; }
# The menu entry starts the installed program by its full path.
grep -qx "Exec=$work/prefix/bin/haulway" "$work/prefix/share/applications/$app.desktop" ||
  { echo "the desktop entry does not start the installed program:"; cat "$work/prefix/share/applications/$app.desktop"; exit 1; }

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/prefix/share/applications/$app.desktop"
else
  echo "desktop-file-validate is missing: the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$work/prefix/share/metainfo/$app.metainfo.xml"
else
  echo "appstreamcli is missing: the metainfo is not validated"
fi

# Moved: the tree as a copied or relocated install, run from a folder that is neither.
mv "$work/prefix" "$work/moved"
cd /
version=$("$work/moved/bin/haulway" --version)
echo "$version"
echo "$version" | grep -qx "assets: $work/moved/share/haulway (installed beside the program)" ||
  { echo "the moved program did not use its own assets"; exit 1; }
ASAN_OPTIONS=detect_leaks=0 "$work/moved/bin/haulway" --headless --frames 400 --data-dir "$work/data"
grep -q "assets: $work/moved/share/haulway" "$work/data/log" 2>/dev/null ||
  grep -rqs "assets: $work/moved/share/haulway" "$work/data" ||
  { echo "the log does not say which assets were used"; ls -R "$work/data"; exit 1; }
echo "installed, moved and played"
