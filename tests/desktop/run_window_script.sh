#!/bin/sh
# Runs one tests/desktop script in the game window on a virtual display, then checks the
# screenshots it took with the "#check FILE CHECKS..." lines of the script. A "#args ..." line
# adds flags to the game's command line (--level N). A "#sizes WxH..." line runs the script
# once at each window size, each in a folder of its own, and checks every run's screenshots.
#   run_window_script.sh HAULWAY SCREENSHOT_CHECK SCRIPT WORKDIR
set -u
haulway=$1
checker=$2
script=$3
work=$4
. "$(dirname "$0")/window_test_env.sh"
args=$(sed -n 's/^#args //p' "$script")
sizes=$(sed -n 's/^#sizes //p' "$script")
sed -n 's/^#check //p' "$script" > checks.txt

# run_once FOLDER [--size WxH]: plays the script in FOLDER and checks its screenshots there.
run_once() {
    dir=$1
    shift
    mkdir -p "$dir"
    (
        cd "$dir" || exit 1
        # shellcheck disable=SC2086
        xvfb-run -a -s "-screen 0 $screen" "$haulway" --data-dir "$dir/data" $args "$@" --script "$script"
        status=$?
        if [ "$status" -ne 0 ]; then
            echo "the window run of $script $* failed (exit $status)"
            exit 1
        fi
        failed=0
        while read -r shot checks; do
            # shellcheck disable=SC2086
            "$checker" "$shot" $checks || failed=1
        done < "$work/checks.txt"
        exit $failed
    )
}

screen=1280x720x24
if [ -z "$sizes" ]; then
    run_once "$work"
    exit $?
fi
screen=2560x1440x24
failed=0
for size in $sizes; do
    echo "== $size"
    run_once "$work/$size" --size "$size" || failed=1
done
exit $failed
