#!/usr/bin/env bash
# The real game killed at random moments while its autopilot plays the levels, again and again
# on one save: after every kill the next start finds the save sound (nothing to repair or
# restore) and the levels completed never go back.
#   game_kills.sh HAULWAY KILLS [MAX_SECONDS]
set -u
game=$1
kills=$2
longest=${3:-4}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf 'dump prefs\n' >"$data/check.hws"
best=0 lost=0 corrupt=0
for ((i = 1; i <= kills; i++)); do
    "$game" --headless --data-dir "$data/save" --autoplay --levels 1-30 >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v r="$RANDOM" -v l="$longest" 'BEGIN { printf "%.2f", 0.2 + (r % 1000) / 1000 * l }')"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    out=$("$game" --headless --data-dir "$data/save" --verbose --script "$data/check.hws" 2>&1)
    if grep -qE "was damaged|is missing|restored the backup|cannot be|will not be saved" <<<"$out"; then
        corrupt=$((corrupt + 1))
        echo "kill $i: the save was not sound:"
        grep -E "damaged|missing|restored|cannot be|not be saved" <<<"$out" | head -3
    fi
    levels=$(sed -n 's/^  levels = //p' <<<"$out")
    levels=${levels:-0}
    if ((levels < best)); then
        lost=$((lost + 1))
        echo "kill $i: levels went back from $best to $levels"
    fi
    ((levels > best)) && best=$levels
done
echo "reliability: kills during play: $kills kills, $lost lost, $corrupt corrupt (levels completed: $best)"
((lost == 0 && corrupt == 0))
