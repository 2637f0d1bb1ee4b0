#!/usr/bin/env bash
# A list read from a file, edited and written back leaves one cue per place: the file's
# cues where the list's sit with other texts are replaced when the user says so
# (--replace-edited, or Yes in the window); by default they are merged as before, so a
# list from elsewhere changes nothing of the merge.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
cd "$WORK"
printf '[SETTINGS]\r\nDeleteDuplicateCues=1\r\n' >"$SONOMARKRIX_INI"

listed() { "$BATCH" "$1" -r -t "$WORK/.list.txt" -x >/dev/null 2>&1; tr -d '\r' <"$WORK/.list.txt"; }
cues_of() { listed "$1" | grep -c '^ *[0-9]'; }
printf '1\t1\tIntro\n2\t2\tVerse\n3\t3\tOutro\n' >three.txt
# The same places, the second renamed (an edit), and a list of other places.
printf '1\t1\tIntro\n2\t2\tChorus\n3\t3\tOutro\n' >renamed.txt
printf '1.5\t1.5\tElsewhere\n' >other.txt

make_wav merged.wav 220500
run_batch merged.wav three.txt -w -x
expect_contains "first write" "$OUT" "3 Cues (3 new + 0 existing) have been written to 'merged.wav'"
# Default: the question is answered No, both versions are kept, as the merge always did.
run_batch merged.wav renamed.txt -w -x
expect_eq "merge: status" "$RC" 0
expect_eq "merge: no question in the batch program" "$ERR" ""
expect_contains "merge: written" "$OUT" "4 Cues (3 new + 1 existing) have been written to 'merged.wav'"
expect_eq "merge: cues in the file" "$(cues_of merged.wav)" 4
# A list of other places is merged without a question.
run_batch merged.wav other.txt -w -x
expect_eq "elsewhere: no question" "$ERR" ""
expect_contains "elsewhere: written" "$OUT" "5 Cues (1 new + 4 existing) have been written to 'merged.wav'"

make_wav replaced.wav 220500
run_batch replaced.wav three.txt -w -x
run_batch replaced.wav renamed.txt --replace-edited -w -x
expect_eq "replace: status" "$RC" 0
expect_eq "replace: no question" "$ERR" ""
expect_contains "replace: written" "$OUT" "3 Cues (3 new + 0 existing, 1 replaced) have been written to 'replaced.wav'"
expect_eq "replace: one cue per place" "$(cues_of replaced.wav)" 3
expect_contains "replace: the new label" "$(listed replaced.wav)" "Chorus"
case "$(listed replaced.wav)" in *Verse*) fail "replace: the old label is still there" ;; *) ok ;; esac
# Read, edited by an import of the same places, written: still one per place.
run_batch replaced.wav -r three.txt --replace-edited -w -x
expect_eq "read, edit, write: one cue per place" "$(cues_of replaced.wav)" 3

if have_gui; then
  make_wav window.wav 220500
  run_batch window.wav three.txt -w -x
  run_gui window.wav renamed.txt --replace-edited -w -x
  expect_eq "window: status" "$RC" 0
  expect_eq "window: one cue per place" "$(cues_of window.wav)" 3
  expect_contains "window: the new label" "$(listed window.wav)" "Chorus"
fi
finish
