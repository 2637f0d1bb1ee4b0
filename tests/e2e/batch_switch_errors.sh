#!/usr/bin/env bash
# Switches that need a selected WAV file, with none, and files the program does not open
# are errors that name them (status 1), never a silent success.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
cd "$WORK"
printf 'fLaC not really' >song.flac
printf '1\t1\tIntro\n' >one.txt

for sw in -r -w --find-tracks; do
  run_batch one.txt "$sw" -x
  expect_eq "$sw without a WAV: status" "$RC" 1
  expect_contains "$sw without a WAV: message" "$ERR" "$sw: no WAV file has been selected"
done
run_batch song.flac --find-tracks -w -x
expect_eq "a FLAC file: status" "$RC" 1
expect_contains "a FLAC file: message" "$ERR" "song.flac' can't be opened"
case "$ERR" in *"no WAV file"*) fail "a FLAC file: the rest was still processed" ;; *) ok ;; esac
run_batch missing.wav -r -x
expect_eq "a missing WAV: status" "$RC" 1
expect_contains "a missing WAV: message" "$ERR" "missing.wav' not found."
case "$OUT" in *"has been selected"*) fail "a missing WAV: said selected" ;; *) ok ;; esac

# --open reads the cues of each WAV named after it, as the desktop entry opens a file.
make_wav cued.wav 88200
run_batch cued.wav one.txt -w -x
run_batch --open cued.wav -t list.txt -x
expect_eq "--open: status" "$RC" 0
expect_contains "--open: cues read" "$OUT" "1 Cues have been loaded from 'cued.wav'"
finish
