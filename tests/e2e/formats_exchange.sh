#!/usr/bin/env bash
# The exchange formats through the built programs: "song.wav -r -e out.cue", ".smx"
# and ".txt" written byte for byte as expected, each read back from the command line,
# the cue sheet accepted by a real cue sheet parser, and a failed export ending the run.
. "$(dirname "$0")/lib.sh"
EXPECTED="$SMX_SOURCE/tests/e2e/expected"
cd "$WORK" || exit 1

# 20 s of silence with five cues put there by the program itself: tracks on CD frames,
# an index cue 2 s before a track (it becomes that track's INDEX 00) and a range.
make_wav song.wav 882000
cue() { printf '[Cue %s]\r\nSampleOffset=%s\r\nNumberOfSamples=%s\r\nLabel="%s"\r\nDescription="%s"\r\nType=%s\r\n\r\n' "$@"; }
{
  printf '[Sonomarkrix]\r\nVersion=1.8.5\r\nPrefix=\r\nSamplesPerSecond=44100\r\n\r\n'
  cue 1 0 0 Intro Band trak
  cue 2 264600 0 Count "" indx
  cue 3 352800 0 Song "" trak
  cue 4 550956 0 Ending Other trak
  cue 5 600000 88200 Range "A note" rgn
} >seed.smx
run_batch song.wav seed.smx -w
expect_eq "seeding rc" "$RC" 0

run_batch song.wav -r -e out.cue -e out.smx -e out.txt
expect_eq "export rc" "$RC" 0
expect_eq "export errors" "$ERR" ""
expect_same_file "cue sheet" out.cue "$EXPECTED/formats_song.cue"
expect_same_file "cue list file" out.smx "$EXPECTED/formats_song.smx"
expect_same_file "Audacity labels" out.txt "$EXPECTED/formats_song.txt"

# Each file given on the command line is imported; exported again it is unchanged.
run_batch out.smx -e back.smx
expect_contains "smx import" "$OUT" "5 Cues have been loaded from 'out.smx'"
expect_same_file "smx round trip" back.smx out.smx
run_batch out.txt -e back.txt
expect_contains "txt import" "$OUT" "5 Cues have been loaded from 'out.txt'"
expect_same_file "txt round trip" back.txt out.txt
# The sheet's tracks reach to the next track and the last to the end of song.wav,
# found beside the sheet whatever the current folder.
mkdir elsewhere
(cd elsewhere && run_batch ../out.cue -e "$WORK/from_cue.txt" && echo "$RC" >rc)
expect_eq "cue import rc" "$(cat elsewhere/rc)" 0
expect_same_file "cue sheet read back" from_cue.txt "$EXPECTED/formats_from_cue.txt"

# A ".cue" path gets its extension in lower case; any other one is replaced.
run_batch song.wav -r -e LIST.CUE -e other.txt
[ -f LIST.cue ] && ok || fail "LIST.cue not written"
run_batch song.wav -r -e sheet.xyz.cue
cmp -s sheet.xyz.cue out.cue && ok || fail "sheet.xyz.cue differs"

# A real cue sheet parser reads the same tracks and times.
if command -v cuebreakpoints >/dev/null; then
  expect_eq "cuebreakpoints" "$(cuebreakpoints out.cue 2>&1)" "$(printf '0:08.00\n0:12.37\n0:13.45')"
  expect_eq "cueprint tracks" "$(cueprint -d '%N' out.cue 2>&1)" 4
  expect_eq "cueprint titles" "$(cueprint -t '%t|%p;' out.cue 2>&1)" "Intro|Band;Song|;Ending|Other;Range|A note;"
fi

# A given-name export that cannot write says so and ends the command line.
run_batch song.wav -r -e "$WORK/no/such/dir/x.smx" -e after.txt
expect_eq "failed export rc" "$RC" 1
expect_contains "failed export message" "$ERR" "Error: Can't write Cue List file '$WORK/no/such/dir/x.smx'"
[ ! -e after.txt ] && ok || fail "the command line went on after a failed export"

# A sheet with a syntax error names its line and loads nothing.
printf 'FILE "song.wav" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:0x:00\r\n' >bad.cue
run_batch bad.cue -e bad.txt
expect_contains "syntax error" "$ERR" "Syntax error in line 3 of Cue Sheet"
[ ! -e bad.txt ] && ok || fail "an empty list was exported"

# The window program writes the same files.
if have_gui; then
  mkdir gui && cp song.wav gui/
  run_gui "$WORK/gui/song.wav" -r -e "$WORK/gui/out.cue" -e "$WORK/gui/out.txt" -x
  expect_eq "window program rc" "$RC" 0
  expect_same_file "window program cue sheet" gui/out.cue "$EXPECTED/formats_song.cue"
  expect_same_file "window program labels" gui/out.txt "$EXPECTED/formats_song.txt"
fi
finish
