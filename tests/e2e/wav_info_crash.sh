#!/usr/bin/env bash
# An edit of bext and INFO killed (SIGKILL, through strace) at every file system call:
# the next --info finds exactly the old fields or exactly the new ones, the audio and the
# cues unchanged, and no journal left behind.
. "$(dirname "$0")/lib.sh"
require_kill_injection
cd "$WORK"
FRAMES=20000
CALLS="write ftruncate fsync rename unlink"

state() { "$BATCH" --info "$1" 2>&1 | grep -v "^  'LIST'\|^  'bext'\|^  'JUNK'"; "$BATCH" "$1" -r -t "$1.cues.txt" -x >/dev/null 2>&1; cat "$1.cues.txt"; }

# scenario NAME ORIGINAL HEADER SETTINGS...
scenario() {
  local name="$1" orig="$2" header="$3"; shift 3
  local hash; hash=$(audio_hash "$orig" $FRAMES "$header")
  cp "$orig" song.wav; state song.wav >old.txt
  "$BATCH" --info "$@" song.wav >/dev/null 2>&1 || fail "$name: the edit itself failed"
  state song.wav >new.txt
  cmp -s old.txt new.txt && fail "$name: the edit changed nothing"
  cp "$orig" song.wav
  strace -f -qq -o trace.log -e trace=${CALLS// /,} "$BATCH" --info "$@" song.wav >/dev/null 2>&1
  local rolled=0 kills=0
  for call in $CALLS; do
    local count; count=$(grep -c "^[0-9]* *$call(" trace.log)
    for n in $(seq 1 "$count"); do
      cp "$orig" song.wav; rm -f song.wav.smx-journal*
      { strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
          "$BATCH" --info "$@" song.wav >/dev/null 2>&1; } 2>/dev/null
      kills=$((kills + 1))
      [ -e song.wav.smx-journal ] && rolled=$((rolled + 1))
      state song.wav >now.txt
      if cmp -s now.txt old.txt || cmp -s now.txt new.txt; then ok; else fail "$name: $call #$n: neither the old nor the new fields"; diff now.txt old.txt | head -5 >&2; fi
      expect_eq "$name: $call #$n: audio" "$(audio_hash song.wav $FRAMES "$header")" "$hash"
      [ -e song.wav.smx-journal ] && fail "$name: $call #$n: a journal was left behind"
    done
  done
  echo "$name: $kills kills, $rolled rolled back"
  [ "$rolled" -gt 0 ] && ok || fail "$name: no kill left a journal to roll back"
}

printf '0.01\t0.01\tOne\n0.02\t0.03\tTwo\n' >two.txt
# No bext or INFO yet: both are added behind the cues.
noise_wav plain.wav $FRAMES
"$BATCH" plain.wav two.txt -w -x >/dev/null 2>&1
scenario "added behind the audio" plain.wav 44 --set description="A new description" --set title="Take one"

# bext and INFO in front of the data: edited in place, and an INFO too long for its place.
noise_wav body.wav $FRAMES
{
  head -c 12 body.wav
  printf 'bext'; le32 602; printf 'Old description'; head -c $((602 - 15)) /dev/zero
  printf 'LIST'; le32 16; printf 'INFOINAM'; le32 4; printf 'Old\000'
  tail -c +13 body.wav
} >front.wav
size=$(stat -c %s front.wav); le32 $((size - 8)) | dd of=front.wav bs=1 seek=4 conv=notrunc status=none
"$BATCH" front.wav two.txt -w -x >/dev/null 2>&1
scenario "in place" front.wav $((44 + 610 + 24)) --set description="Edited" --set title="New"
scenario "INFO moved behind" front.wav $((44 + 610 + 24)) --set title="A title far too long for the old list"
finish
