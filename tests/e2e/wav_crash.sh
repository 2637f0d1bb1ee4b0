#!/usr/bin/env bash
# The batch program killed (SIGKILL, through strace) at every file system call of a
# growing and of a shrinking write: the next run reads exactly the old cues or exactly
# the new ones, the audio bytes are unchanged, and no journal is left behind.
. "$(dirname "$0")/lib.sh"
require_kill_injection
cd "$WORK"
FRAMES=20000
HEADER=44  # bytes in front of the samples
CALLS="write ftruncate fsync rename unlink"

listing() { "$BATCH" "$1" -r -t "$2" -x >/dev/null 2>"$WORK/.read.err"; }

# scenario NAME ORIGINAL LIST: kills the write of LIST into a copy of ORIGINAL at each call
scenario() {
  local name="$1" orig="$2" list="$3"
  local hash; hash=$(audio_hash "$orig" $FRAMES $HEADER)
  cp "$orig" song.wav; listing song.wav old.txt
  "$BATCH" song.wav "$list" -w -x >/dev/null 2>&1 || fail "$name: the write itself failed"
  listing song.wav new.txt
  cmp -s old.txt new.txt && fail "$name: the write changed nothing"
  local grew=$(( $(stat -c %s song.wav) > $(stat -c %s "$orig") ))
  expect_eq "$name: grows or shrinks as meant" "$grew" "$4"
  cp "$orig" song.wav
  strace -f -qq -o trace.log -e trace=${CALLS// /,} "$BATCH" song.wav "$list" -w -x >/dev/null 2>&1
  local rolled=0 kills=0
  for call in $CALLS; do
    local count; count=$(grep -c "^[0-9]* *$call(" trace.log)
    for n in $(seq 1 "$count"); do
      cp "$orig" song.wav; rm -f song.wav.smx-journal*
      { strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
          "$BATCH" song.wav "$list" -w -x >/dev/null 2>&1; } 2>/dev/null
      kills=$((kills + 1))
      listing song.wav now.txt
      if cmp -s now.txt old.txt || cmp -s now.txt new.txt; then ok; else fail "$name: $call #$n: neither the old nor the new cues"; fi
      expect_eq "$name: $call #$n: audio" "$(audio_hash song.wav $FRAMES $HEADER)" "$hash"
      case "$(cat "$WORK/.read.err")" in *"has been undone"*) rolled=$((rolled + 1)) ;; esac
      [ -e song.wav.smx-journal ] && fail "$name: $call #$n: a journal was left behind"
    done
  done
  echo "$name: $kills kills, $rolled rolled back"
  [ "$rolled" -gt 0 ] && ok || fail "$name: no kill was rolled back"
}

# Growing: two cues in the file, thirty with long labels written.
noise_wav small.wav $FRAMES
printf '0.01\t0.01\tOne\n0.02\t0.03\tTwo\n' >two.txt
"$BATCH" small.wav two.txt -w -x >/dev/null 2>&1
for i in $(seq 1 30); do printf '0.%02d\t0.%02d\tLabel number %d with some words in it\n' "$i" "$i" "$i"; done >many.txt
scenario "growing write" small.wav many.txt 1

# Shrinking: 5000 bytes of zero fill inside the RIFF chunk behind the adtl list (not
# written again).
noise_wav big.wav $FRAMES
{
  printf 'cue '; le32 28; le32 1; le32 1; le32 100; printf 'data'; le32 0; le32 0; le32 100
  printf 'LIST'; le32 $((4 + 8 + 20 + 8 + 8)); printf 'adtl'
  printf 'ltxt'; le32 20; le32 1; le32 50; printf 'rgn '; le32 0; le32 0
  printf 'labl'; le32 8; le32 1; printf 'Old\000'
  head -c 5000 /dev/zero
} >>big.wav
size=$(stat -c %s big.wav); le32 $((size - 8)) | dd of=big.wav bs=1 seek=4 conv=notrunc status=none
printf '0.5\t0.5\tNew\n' >one.txt
scenario "shrinking write" big.wav one.txt 0

# RF64: the RIFF size lives in the ds64 chunk (80 bytes in front of the samples).
data=$((FRAMES * 4))
{
  printf 'RF64'; le32 4294967295; printf 'WAVEds64'; le32 28
  le32 $((72 + data)); le32 0; le32 "$data"; le32 0; le32 "$FRAMES"; le32 0; le32 0
  printf 'fmt '; le32 16; le16 1; le16 2; le32 44100; le32 176400; le16 4; le16 16
  printf 'data'; le32 4294967295
  head -c "$data" /dev/urandom
} >r64.wav
"$BATCH" r64.wav two.txt -w -x >/dev/null 2>&1
HEADER=80
scenario "RF64 growing write" r64.wav many.txt 1
finish
