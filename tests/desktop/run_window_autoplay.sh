#!/bin/sh
# Watches the autoplay in the game window on a virtual display, as a player who runs
# `haulway --autoplay` at a desktop does.
#   run_window_autoplay.sh HAULWAY WORKDIR finish   level 1 driven to the end: exit 0, the
#                                                   level's line and the summary
#   run_window_autoplay.sh HAULWAY WORKDIR close    the window closed while the run goes on:
#                                                   a line that says so, exit 1
set -u
haulway=$1
work=$2
mode=$3
. "$(dirname "$0")/window_test_env.sh"

case "$mode" in
finish)
    xvfb-run -a -s "-screen 0 1280x720x24" "$haulway" --data-dir "$work/data" --autoplay --levels 1 >out.txt 2>err.txt
    status=$?
    cat out.txt err.txt
    [ "$status" -eq 0 ] || { echo "the watched autoplay exited $status, not 0"; exit 1; }
    grep -q '^level 1: complete in ' out.txt || { echo "no line for a completed level 1"; exit 1; }
    grep -q '^autoplay: 1 of 1 level passed' out.txt || { echo "no summary of a passed run"; exit 1; }
    ;;
close)
    # The window's close button: SDL turns the terminate signal into the same quit event.
    # Sent once the window is open (its log line), while the autoplay is still on its way.
    xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
        "$1" --data-dir "$2/data" --autoplay --levels 1 --verbose >out.txt 2>err.txt &
        game=$!
        waited=0
        until grep -q "window: " err.txt 2>/dev/null; do
            waited=$((waited + 1))
            if [ "$waited" -gt 600 ] || ! kill -0 "$game" 2>/dev/null; then break; fi
            sleep 0.2
        done
        sleep 2
        kill -TERM "$game" 2>/dev/null
        wait "$game"' sh "$haulway" "$work"
    status=$?
    cat out.txt
    grep -v '^\[' err.txt | head -20
    [ "$status" -eq 1 ] || { echo "closing the window during the autoplay exited $status, not 1"; exit 1; }
    grep -q 'the game window was closed' out.txt || { echo "the report does not say the window was closed"; exit 1; }
    grep -q '^haulway: the game window was closed; the autoplay stopped' err.txt ||
        { echo "no line on stderr that the autoplay stopped"; exit 1; }
    grep -q '^autoplay: 0 of 1 level passed' out.txt || { echo "no summary of the stopped run"; exit 1; }
    ;;
*)
    echo "run_window_autoplay.sh: unknown mode '$mode' (finish or close)"
    exit 2
    ;;
esac
exit 0
