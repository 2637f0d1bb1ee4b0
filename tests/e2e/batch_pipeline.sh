#!/usr/bin/env bash
# Scripts' usual runs through the batch program: convert, write, list; a question
# answered No; errors reported by the exit status.
. "$(dirname "$0")/lib.sh"
cd "$WORK"

make_wav "$WORK/Artist - My Album.wav" 441000
printf '1.5\t1.5\tIntro\r\n2.000000\t5.250000\tVerse one\r\n7\t7\tChorus\r\n' >"$WORK/labels.txt"

# Audacity labels into the WAV file, then read back and listed.
run_batch "$WORK/Artist - My Album.wav" labels.txt -w -x
expect_eq "write status" "$RC" 0
expect_contains "write message" "$OUT" "3 Cues (3 new + 0 existing) have been written to 'Artist - My Album.wav'"
run_batch "$WORK/Artist - My Album.wav" -r -t list.txt -x
expect_eq "list status" "$RC" 0
expect_eq "listed cue 2" "$(sed -n 4p list.txt | tr -d '\r')" "2) Track: 0:02.000 - 0:05.250 Verse one (0:03.250)"

# The cues of the WAV file as a cue list file; then, with prefixes on, importing it
# meets the owner-prefix question, which the batch program answers No.
run_batch "$WORK/Artist - My Album.wav" -r -e cues.smx -x
expect_eq "smx export status" "$RC" 0
[ -s cues.smx ] && ok || fail "cues.smx not written"
printf '[SETTINGS]\r\nUsePrefix=1\r\nSaveOnExit=0\r\n' >"$SONOMARKRIX_INI"
run_batch "$WORK/cues.smx" -t list2.txt -x
expect_eq "question status" "$RC" 0
expect_contains "question on stderr" "$ERR" "Sonomarkrix: You have chosen to use prefixes"
expect_contains "imported after No" "$OUT" "3 Cues have been loaded from 'cues.smx'"
expect_eq "listing after import" "$(sed -n 3p list2.txt | tr -d '\r')" "1) Track: 0:01.500 Intro"
rm -f "$SONOMARKRIX_INI"

# A file that is no WAV file: reading reports an error and the status is 1.
printf 'garbage' >"$WORK/broken.wav"
run_batch "$WORK/broken.wav" -r -x
expect_eq "broken read status" "$RC" 1
expect_contains "broken read message" "$ERR" "Error in RIFF file: Cannot find 'RIFF' chunk."

# Relative names after a file argument are taken from that file's folder.
mkdir -p "$WORK/sub"
cp "$WORK/Artist - My Album.wav" "$WORK/sub/song.wav"
cd "$WORK"
run_batch sub/song.wav -r -t here.txt -x
expect_eq "relative status" "$RC" 0
[ -s "$WORK/sub/here.txt" ] && ok || fail "here.txt not written beside sub/song.wav"
finish
