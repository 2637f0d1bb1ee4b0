#!/usr/bin/env bash
# The merge of a write is not limited by MaxCues, which bounds the list in memory: a file
# holding MaxCues cues is read and written back, and a write may leave more cues in the
# file than a Read takes in (the Read still stops at MaxCues, with its warning).
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
cd "$WORK"
printf '[SETTINGS]\r\nMaxCues=1000\r\nDeleteDuplicateCues=1\r\n' >"$SONOMARKRIX_INI"

FRAMES=529200  # 12 s
cues_of() { "$BATCH" "$1" -r -t "$WORK/.list.txt" -x >/dev/null 2>&1; tr -d '\r' <"$WORK/.list.txt" | grep -c '^ *[0-9]'; }
# labels FIRST COUNT: Audacity labels, one per 1/100 s from FIRST on
labels() { for i in $(seq "$1" $(($1 + $2 - 1))); do printf '%d.%02d\t%d.%02d\tCue %d\n' $((i / 100)) $((i % 100)) $((i / 100)) $((i % 100)) "$i"; done; }

noise_wav full.wav $FRAMES
HASH=$(audio_hash full.wav $FRAMES)
labels 1 1000 >thousand.txt
run_batch full.wav thousand.txt -w -x
expect_eq "1000 cues written" "$RC" 0
expect_contains "1000 cues: status" "$OUT" "1000 Cues (1000 new + 0 existing) have been written to 'full.wav'"

# Read and written back at the default MaxCues of 1000: every cue is one the file holds.
cp full.wav full.orig
run_batch full.wav -r -w -x
expect_eq "-r -w at MaxCues: status" "$RC" 0
expect_eq "-r -w at MaxCues: no message" "$ERR" ""
expect_contains "-r -w at MaxCues: loaded" "$OUT" "1000 Cues have been loaded from 'full.wav'"
expect_contains "-r -w at MaxCues: written" "$OUT" "1000 Cues (1000 new + 0 existing) have been written to 'full.wav'"
expect_eq "-r -w at MaxCues: cues afterwards" "$(cues_of full.wav)" 1000
expect_eq "-r -w at MaxCues: audio" "$(audio_hash full.wav $FRAMES)" "$HASH"
[ -e full.wav.smx-journal ] && fail "a journal was left behind" || ok

# 600 new and 500 existing: the write holds 1100; a Read takes the first 1000 and warns.
noise_wav part.wav $FRAMES
PART_HASH=$(audio_hash part.wav $FRAMES)
labels 1 500 >five.txt
labels 501 600 >six.txt
run_batch part.wav five.txt -w -x
run_batch part.wav six.txt -w -x
expect_eq "1100 cues: status" "$RC" 0
expect_contains "1100 cues: written" "$OUT" "1100 Cues (600 new + 500 existing) have been written to 'part.wav'"
run_batch part.wav -r -x
expect_eq "1100 cues: read status" "$RC" 0
expect_contains "1100 cues: read warning" "$ERR" "Only 1000 of 1100 Cue points could be read."
expect_contains "1100 cues: read" "$OUT" "1000 Cues have been loaded from 'part.wav'"
expect_eq "1100 cues: audio" "$(audio_hash part.wav $FRAMES)" "$PART_HASH"
# With a larger MaxCues all of them are read.
printf '[SETTINGS]\r\nMaxCues=2000\r\n' >"$SONOMARKRIX_INI"
expect_eq "1100 cues: all read with MaxCues 2000" "$(cues_of part.wav)" 1100
finish
