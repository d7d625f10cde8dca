#!/bin/sh
# Runs one fuzz target for a while on its seeds: the real assets and scripts the target reads,
# and its own small corpus under fuzz/corpus/NAME. What the run finds goes to a scratch corpus
# in WORK; a crash leaves its input in WORK and the run fails, printing the end of the log.
#   fuzz/run_fuzz.sh NAME SECONDS FUZZ_BUILD_DIR WORK_DIR
# Exit 77 (skipped) when the fuzz build is missing.
set -u
name=$1
seconds=$2
build=$3
work=$4
src=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/fuzz_$name
if [ ! -x "$bin" ]; then
    echo "skipped: $bin is not built (cmake --preset fuzz && cmake --build --preset fuzz; needs clang)"
    exit 77
fi
case $name in
    scene) seeds="assets/scenes assets/templates tests/data/scenes" ;;
    level) seeds="assets/levels" ;;
    assets) seeds="assets/assets.json" ;;
    settings) seeds="assets/settings.json" ;;
    script) seeds="tests/scenarios assets/scripts" ;;
    *) seeds="" ;;
esac
seeds="$seeds fuzz/corpus/$name"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/seeds"
# The run happens inside WORK: the program and WORK itself must not depend on where we started.
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
work=$(cd "$work" && pwd)
n=0
for s in $seeds; do
    for f in $(find "$src/$s" -type f 2>/dev/null); do
        n=$((n + 1))
        cp "$f" "$work/seeds/$n-$(basename "$f")"
    done
done
cd "$work" || exit 1
# Leaks count as failures; a single input may take at most 30 s.
"$bin" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/" corpus seeds > log 2>&1
status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' log | tail -1)
found=$(ls corpus | wc -l)
if [ $status -eq 0 ]; then
    echo "fuzz $name: ${seconds} s, ${runs:-0} runs, $n seeds, $found new inputs, no crash"
else
    tail -n 60 log
    echo "fuzz $name: FAILED after ${runs:-?} runs (exit $status); the input is in $work"
fi
exit $status
