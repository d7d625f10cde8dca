#!/bin/sh
# `haulway --gallery DIR` on a virtual display: every picture of the set is written, at
# 1280x720, and shows what a broken frame would lack: a sky at the top, a road with no grass
# across it along its way up the screen, land up to the horizon, a winter horizon, a dusk that
# reads as dusk, a car at the traffic crossing.
#   run_gallery.sh HAULWAY SCREENSHOT_CHECK WORKDIR
set -u
haulway=$1
checker=$2
work=$3
. "$(dirname "$0")/window_test_env.sh"
xvfb-run -a -s "-screen 0 1280x720x24" "$haulway" --gallery "$work/gallery"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the gallery run failed (exit $status)"
    exit 1
fi
g=$work/gallery
failed=0
check() {
    "$checker" "$@" || failed=1
}
for shot in 01_menu 02_store 03_level_selection 04_summer_start 05_bridge_water 06_traffic_crossing 07_winter \
            08_dusk 09_view_chase 10_view_high 11_view_driver; do
    [ -f "$g/$shot.png" ] || { echo "missing: $shot.png"; failed=1; continue; }
    check "$g/$shot.png" --varied
done
sky=0.22,0.01,0.42,0.12
check "$g/01_menu.png" --text 0.3,0.3,0.7,0.7
check "$g/03_level_selection.png" --text 0.2,0.2,0.8,0.8 --differs "$g/02_store.png"~4
# A day sky above the summer start and the road running on ahead of the truck without a break.
check "$g/04_summer_start.png" --color $sky=c3e3ff~40 --unbroken 0.40,0.58,0.69 --road 0.30,0.90/0.40,0.62/0.47,0.44
check "$g/05_bridge_water.png" --color $sky=c3e3ff~40 --road 0.30,0.90/0.40,0.62/0.46,0.42
# Behind the truck the road runs on up the screen to the loading point without a break.
check "$g/09_view_chase.png" --road 0.30,0.90/0.40,0.62/0.44,0.47
# From high above: land and distant hills up to the horizon between the buttons, no blank
# band where the world would end, and the road unbroken past the truck.
check "$g/10_view_high.png" --no-band 0.2,0.05,0.43,0.5 --no-band 0.57,0.05,0.77,0.5 --road 0.44,0.80/0.46,0.60/0.48,0.40
# Winter: a blue-grey sky clearly darker than the snow just below the horizon (beside the road,
# right of where level 20's road bends away).
check "$g/07_winter.png" --color $sky=9fb5cc~40 --apart 0.3,0.30,0.7,0.34/0.66,0.40,0.80,0.46~40
# Dusk: a dark evening sky, and the land and road below the horizon dim (as dusk, not as day)
# yet not black.
check "$g/08_dusk.png" --color $sky=764c55~30 --bright 0,0.45,1,0.95=12-40 --differs "$g/04_summer_start.png"~8
# The traffic crossing at dusk: the blue car waits at the crossing left of the road ahead, and
# the truck's headlights light the road in front of it, well above the road behind it.
check "$g/06_traffic_crossing.png" --spot 0.2,0.25,0.5,0.4=11182d~14/300 \
    --apart 0.45,0.40,0.55,0.47/0.42,0.75,0.46,0.85~40
# The three camera views differ from each other.
check "$g/10_view_high.png" --differs "$g/09_view_chase.png"~4 --differs "$g/11_view_driver.png"~4
check "$g/11_view_driver.png" --differs "$g/09_view_chase.png"~4
exit $failed
