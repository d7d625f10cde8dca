#!/bin/sh
# Runs one tests/desktop script in the game window on a virtual display, then checks the
# screenshots it took with the "#check FILE CHECKS..." lines of the script. A "#args ..." line
# adds flags to the game's command line (--level N).
#   run_window_script.sh HAULWAY SCREENSHOT_CHECK SCRIPT WORKDIR
set -u
haulway=$1
checker=$2
script=$3
work=$4
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is missing (scripts/setup installs it)"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
args=$(sed -n 's/^#args //p' "$script")
# No sound card on a test machine; Mesa's and X's own allocations are no leaks of the game's.
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# shellcheck disable=SC2086
xvfb-run -a -s "-screen 0 1280x720x24" "$haulway" --data-dir "$work/data" $args --script "$script"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the window run of $script failed (exit $status)"
    exit 1
fi
failed=0
sed -n 's/^#check //p' "$script" > checks.txt
while read -r shot checks; do
    # shellcheck disable=SC2086
    "$checker" "$shot" $checks || failed=1
done < checks.txt
exit $failed
