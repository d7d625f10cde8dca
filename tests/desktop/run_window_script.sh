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
. "$(dirname "$0")/window_test_env.sh"
args=$(sed -n 's/^#args //p' "$script")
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
