#!/usr/bin/env bash
# --find-tracks in both programs: a ten-minute stereo recording with eight tracks gets
# eight track cues, written into the file by -w; bad values end the command line.
. "$(dirname "$0")/lib.sh"

SIDE="$WORK/side a.wav"
# 8 tracks of 70 s with 4.4 s pauses around them: 599.6 s at 44.1 kHz.
"$TOOLS/make_tracks_wav" "$SIDE" 44100 2 8 70 4.4 || { fail "make_tracks_wav"; finish; }

# Starts at sound start minus the 0.5 s lead-in: (4.4 - 0.5 + 74.4 k) s.
expected=""
for k in 0 1 2 3 4 5 6 7; do
  expected="$expected$((171990 + 3281040 * k)) "
done

offsets() { tr -d '\r' <"$1" | grep '^SampleOffset=' | cut -d= -f2 | tr '\n' ' '; }

cp "$SIDE" "$WORK/copy.wav"
run_batch "$SIDE" --find-tracks=-50,2,20 -w -x
expect_eq "batch status" "$RC" 0
expect_contains "batch status line" "$OUT" "8 tracks have been found, 8 Cues added"
run_batch "$SIDE" -r -e "$WORK/found.smx" -x
expect_eq "read back status" "$RC" 0
expect_eq "written track starts" "$(offsets "$WORK/found.smx")" "$expected"
expect_eq "labels" "$(grep -c '^Label="Track [1-8]"' "$WORK/found.smx")" 8
expect_eq "types" "$(grep -c '^Type=trak' "$WORK/found.smx")" 8
# Only the cue chunks were added behind the audio (and the RIFF size grew).
expect_eq "audio untouched" "$(cmp -i 44 -n $((599 * 44100 * 4)) "$SIDE" "$WORK/copy.wav" && echo same)" same

# The stored settings (written by -x above) serve the bare switch; a long shortest
# track joins everything into one.
sed -i 's/^FindTracksShortestTrack=.*/FindTracksShortestTrack=700/' "$SONOMARKRIX_INI"
run_batch "$WORK/copy.wav" --find-tracks -e "$WORK/one.smx" -x
expect_eq "stored settings status" "$RC" 0
expect_eq "one track" "$(offsets "$WORK/one.smx")" "171990 "

# Bad values: the reason on standard error, status 1, nothing after it processed.
for bad in "--find-tracks=-50,2" "--find-tracks=-130,2,20" "--find-tracks=-50,0,20" "--find-tracks=-50,2,nan"; do
  run_batch "$WORK/copy.wav" "$bad" -w -x
  expect_eq "$bad status" "$RC" 1
  expect_contains "$bad message" "$ERR" "Error: --find-tracks: "
done
run_batch "$WORK/copy.wav" -r -x
expect_contains "bad values wrote nothing" "$OUT" "0 Cues have been loaded"

run_batch --find-tracks=-50,2,20 -x
expect_eq "switch first, no file" "$RC" 1
expect_contains "switch first, no file: said" "$ERR" "--find-tracks: no WAV file has been selected"

run_batch --help
expect_contains "--help describes it" "$OUT" "--find-tracks[=THRESHOLD_DB,SILENCE_S,TRACK_S]"

if have_gui; then
  cp "$WORK/copy.wav" "$WORK/gui.wav"
  run_gui "$WORK/gui.wav" --find-tracks=-50,2,20 -w -x
  expect_eq "window program status" "$RC" 0
  run_batch "$WORK/gui.wav" -r -e "$WORK/gui.smx" -x
  expect_eq "window program wrote the track starts" "$(offsets "$WORK/gui.smx")" "$expected"
fi

finish
