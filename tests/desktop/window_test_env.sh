# Sourced by the window test runners: skips the test (77) where there is no virtual display,
# starts the test in a fresh work folder, and sets the game up for a machine without a sound
# card. Mesa's and X's own allocations are no leaks of the game's. The caller sets `work` (a
# sourced file gets no arguments of its own in every shell).
#   work=DIR; . window_test_env.sh
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is missing (scripts/setup installs it)"
    exit 77
fi
if [ -z "${work:-}" ]; then
    echo "window_test_env.sh: no work folder set"
    exit 2
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
