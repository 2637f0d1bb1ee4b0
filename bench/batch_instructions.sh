#!/bin/sh
# Instruction counts of the batch program's commands (bench_batch under callgrind) against
# their goals, all measured in this run: `-r -t list.txt` as times the minimal parse of the
# same file (warm runs: the count of n runs less the count of one, over n - 1), and the write
# that changes nothing (`song.wav F.smx -w`, one run). Prints the figures; fails only when
# a run fails. Usage: batch_instructions.sh bench_batch [cues...] (default 10000).
set -eu
bench=$1
shift
[ $# -gt 0 ] || set -- 10000
command -v valgrind > /dev/null || { echo "valgrind is missing: no instruction counts"; exit 0; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# count NAME TOGGLE: the instructions callgrind collected inside TOGGLE for the case NAME.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$dir/$1.out" --toggle-collect="$2" "$bench" \
        --benchmark_filter="Callgrind_$1/" > "$dir/$1.log" 2> "$dir/$1.err" ||
        { cat "$dir/$1.log" "$dir/$1.err"; exit 1; }
    if grep -q "ERROR OCCURRED" "$dir/$1.log"; then cat "$dir/$1.log"; exit 1; fi
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$dir/$1.err"
}

for n in "$@"; do
    case $n in
        100000) runs=3 ;;
        *) runs=6 ;;
    esac
    b1=$(count "Batch_${n}_1" '*RunBatch*')
    bn=$(count "Batch_${n}_$runs" '*RunBatch*')
    r1=$(count "Reference_${n}_1" '*ParseTail*')
    rn=$(count "Reference_${n}_$runs" '*ParseTail*')
    awk -v n="$n" -v b1="$b1" -v bn="$bn" -v r1="$r1" -v rn="$rn" -v k="$runs" 'BEGIN {
        b = (bn - b1) / (k - 1); r = (rn - r1) / (k - 1); x = b / r
        printf "-r -t at %d cues: %.2f M instructions a warm run, minimal parse %.2f M: %.1f times (goal 18: %s)\n",
               n, b / 1e6, r / 1e6, x, x <= 18 ? "met" : "not met"
    }'
    if [ "$n" = 10000 ]; then
        w=$(count "UnchangedWrite_${n}_1" '*RunUnchangedWrite*')
        awk -v w="$w" 'BEGIN {
            printf "F.smx -w (unchanged) at 10000 cues: %.1f M instructions (goal 30 M: %s)\n",
                   w / 1e6, w <= 30e6 ? "met" : "not met"
        }'
    fi
done
