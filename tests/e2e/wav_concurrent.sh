#!/usr/bin/env bash
# Two programs write the same file at once while a third reads it, round after round:
# a write either finishes (exit 0, and its cue is in the file at the end) or is refused
# as "in use by another program" (exit 1); no program's open undoes a finished write.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
cd "$WORK"
printf '[SETTINGS]\r\nDeleteDuplicateCues=1\r\n' >"$SONOMARKRIX_INI"
noise_wav orig.wav 44100
HASH=$(audio_hash orig.wav 44100)
printf '0.10\t0.10\tfirst\n' >a.txt
printf '0.20\t0.20\tsecond\n' >b.txt
labels_in() { "$BATCH" song.wav -r -t "$WORK/.list.txt" -x >/dev/null 2>&1; tr -d '\r' <"$WORK/.list.txt"; }
LOST=0; DONE=0
for round in $(seq 1 100); do
  cp orig.wav song.wav
  "$BATCH" song.wav a.txt -w -x >/dev/null 2>a.err & A=$!
  "$BATCH" song.wav b.txt -w -x >/dev/null 2>b.err & B=$!
  "$BATCH" song.wav -r -x >/dev/null 2>/dev/null & R=$!
  wait $A; RA=$?; wait $B; RB=$?; wait $R
  LIST=$(labels_in)
  for w in a b; do
    rc=$RA; label=first; [ $w = b ] && { rc=$RB; label=second; }
    if [ $rc -eq 0 ]; then
      DONE=$((DONE + 1))
      case "$LIST" in *"$label"*) ;; *) LOST=$((LOST + 1)); echo "round $round: '$label' lost" >&2 ;; esac
    else
      expect_contains "round $round: $w refused by name" "$(cat $w.err)" "in use by another program"
    fi
  done
  [ -e song.wav.smx-journal ] && fail "round $round: a journal was left behind"
  [ "$(audio_hash song.wav 44100)" == "$HASH" ] || fail "round $round: the audio changed"
done
expect_eq "finished writes lost" "$LOST" 0
[ "$DONE" -gt 0 ] && ok || fail "no write finished"
finish
