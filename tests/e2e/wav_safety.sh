#!/usr/bin/env bash
# Damaged, foreign and busy WAV files: the audio bytes never change, the cues are found
# (through both programs), and a write that cannot be done safely is refused with a
# message and exit status 1, leaving the file as it was (through the batch program; the
# window program would wait for its message box to be answered).
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
SNDFILE="$TOOLS/wav_sndfile_cues"
cd "$WORK"

FRAMES=10000
# put32 FILE OFFSET N: overwrites four bytes
put32() { le32 "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
cues_of() { "$BATCH" "$1" -r -t "$WORK/.list.txt" -x >/dev/null 2>&1; tr -d '\r' <"$WORK/.list.txt" | grep -c '^ *[0-9]'; }

printf '0.01\t0.01\tOne\n0.02\t0.03\tTwo\n' >two.txt
printf '0.1\t0.1\tThree\n' >three.txt
noise_wav base.wav $FRAMES
run_batch base.wav two.txt -w -x
expect_eq "base written" "$RC" 0
HASH=$(audio_hash base.wav $FRAMES)
SIZE=$(stat -c %s base.wav)

# check_write NAME FILE [PROGRAM]: reads 2 cues, merges a third, keeps the audio
check_write() {
  local name="$1" file="$2" prog="${3:-batch}"
  run_batch "$file" -r -x
  expect_contains "$name: cues read" "$OUT" "2 Cues have been loaded"
  if [ "$prog" = gui ]; then run_gui "$file" three.txt -w -x; else run_batch "$file" three.txt -w -x; fi
  expect_eq "$name: write status ($prog)" "$RC" 0
  expect_eq "$name: audio unchanged" "$(audio_hash "$file" $FRAMES)" "$HASH"
  expect_eq "$name: cues afterwards" "$(cues_of "$file")" 3
  if [ -x "$SNDFILE" ]; then
    # In file order: the list's cue first, then those the file held.
    expect_eq "$name: libsndfile sees them" "$("$SNDFILE" get "$file" | tr '\n' ' ')" "4410 441 882 "
  fi
}

for prog in batch gui; do
  [ "$prog" = gui ] && ! have_gui && continue
  # A recorder stopped abnormally: RIFF size 0xFFFFFFFF, or 0.
  cp base.wav ff.wav; put32 ff.wav 4 4294967295
  check_write "RIFF size 0xFFFFFFFF" ff.wav $prog
  cp base.wav zero.wav; put32 zero.wav 4 0
  check_write "RIFF size 0" zero.wav $prog
  # A RIFF size 1000 bytes larger than the file.
  cp base.wav large.wav; put32 large.wav 4 $((SIZE - 8 + 1000))
  check_write "RIFF size too large" large.wav $prog
  # A tag appended by a tagger stays at the end.
  cp base.wav tagged.wav; { printf 'TAG'; head -c 125 /dev/urandom; } >tag.bin; cat tag.bin >>tagged.wav
  check_write "trailing ID3v1 tag" tagged.wav $prog
  cmp -s <(tail -c 128 tagged.wav) tag.bin && ok || fail "the tag is no longer at the end"
done

# A copy cut inside the adtl list: the cue points are there, the labels partly.
head -c $((SIZE - 10)) base.wav >cut.wav
run_batch cut.wav three.txt -w -x
expect_eq "cut in the list: write" "$RC" 0
expect_eq "cut in the list: audio" "$(audio_hash cut.wav $FRAMES)" "$HASH"
expect_eq "cut in the list: cues" "$(cues_of cut.wav)" 3

# A cut-off cue chunk that claims 170 million points but holds one: the merge keeps the
# point it holds (with the reader's warning), adds the list's and replaces the chunk by a
# whole one; the audio does not change.
noise_wav claims.wav $FRAMES
CLAIMS_HASH=$(audio_hash claims.wav $FRAMES)
{ printf 'cue '; le32 $((170000000 * 24 + 4)); le32 170000000; le32 1; le32 5; printf 'data'; le32 0; le32 0; le32 5; } >>claims.wav
run_batch claims.wav three.txt -w -x
expect_eq "claimed points: written" "$RC" 0
expect_contains "claimed points: warning" "$ERR" "Only 1 of 170000000 Cue points could be read."
expect_contains "claimed points: status" "$OUT" "2 Cues (1 new + 1 existing) have been written to 'claims.wav'"
expect_eq "claimed points: audio unchanged" "$(audio_hash claims.wav $FRAMES)" "$CLAIMS_HASH"
expect_eq "claimed points: cues afterwards" "$(cues_of claims.wav)" 2
run_batch claims.wav -r -x
expect_eq "claimed points: read without a warning" "$ERR" ""

# Unknown bytes inside the RIFF chunk behind the last chunk: refused, not dropped.
cp base.wav junk.wav; head -c 100 /dev/urandom | tr '\000' x >>junk.wav; put32 junk.wav 4 $((SIZE - 8 + 100))
cp junk.wav junk.orig
run_batch junk.wav three.txt -w -x
expect_eq "unknown bytes: refused" "$RC" 1
expect_contains "unknown bytes: message" "$ERR" "holds data behind its audio that is not stored in chunks"
cmp -s junk.wav junk.orig && ok || fail "the file with unknown bytes changed"

# Locked by another program (a recorder still writing): refused at once.
cp base.wav locked.wav
flock locked.wav sleep 30 >/dev/null 2>&1 </dev/null &
locker=$!
sleep 0.3
run_batch locked.wav three.txt -w -x
expect_eq "locked: status" "$RC" 1
expect_contains "locked: message" "$ERR" "'$WORK/locked.wav' is in use by another program."
pkill -P $locker 2>/dev/null; kill $locker 2>/dev/null; wait $locker 2>/dev/null
cmp -s locked.wav base.wav && ok || fail "the locked file changed"

# Replaced by rename while the write waits behind its lock: the new file is left alone.
if command -v strace >/dev/null && strace -o /dev/null -e trace=flock -e inject=flock:delay_exit=1 true 2>/dev/null; then
  cp base.wav replaced.wav
  noise_wav other.wav 500
  (sleep 0.7; cp other.wav .swap && mv .swap replaced.wav) &
  swapper=$!
  strace -f -qq -o /dev/null -e trace=flock -e inject=flock:delay_exit=2000000 \
    "$BATCH" replaced.wav three.txt -w -x >"$WORK/.out" 2>"$WORK/.err" </dev/null
  RC=$?
  wait $swapper
  expect_eq "replaced: status" "$RC" 1
  expect_contains "replaced: message" "$(cat "$WORK/.err")" "has been changed by another program"
  cmp -s replaced.wav other.wav && ok || fail "the file saved by another program was changed"
fi

# Names that are not regular files: refused by name, nothing blocks.
mkfifo fifo.wav fifo.smx fifo.cue fifo.txt
mkdir dir.wav
ln -s /proc/self/mem eio.wav
for name in fifo.wav dir.wav; do
  run_batch "$name" -r -x
  expect_eq "$name: read status" "$RC" 1
  expect_contains "$name: message" "$ERR" "'$WORK/$name' is a"
  expect_contains "$name: the file is selected" "$OUT" "Audio file '$name' has been selected"
done
run_batch eio.wav -r -x
expect_eq "read error: status" "$RC" 1
expect_contains "read error: message" "$ERR" "Can't read WAV file '$WORK/eio.wav'."
case "$ERR" in *basic_filebuf*|*underflow*) fail "a library message reached the user: $ERR" ;; *) ok ;; esac
if [ "$(id -u)" -ne 0 ]; then  # root reads any file
  cp base.wav noaccess.wav; chmod 000 noaccess.wav
  run_batch noaccess.wav -r -x
  expect_eq "unreadable file: status" "$RC" 1
  expect_contains "unreadable file: message" "$ERR" "Can't open WAV file '$WORK/noaccess.wav' for reading."
  chmod 644 noaccess.wav
fi
for name in fifo.smx fifo.cue fifo.txt; do
  timeout 20 "$BATCH" "$name" -x >"$WORK/.out" 2>"$WORK/.err" </dev/null
  expect_eq "$name: import status" "$?" 1
  expect_contains "$name: message" "$(cat "$WORK/.err")" "'$WORK/$name' is a FIFO, not a file that can be opened."
done
printf 'FILE "fifo.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >sheet.cue
timeout 20 "$BATCH" sheet.cue -x >/dev/null 2>&1
[ $? -ne 124 ] && ok || fail "a cue sheet naming a FIFO blocked"
run_batch base.wav -r -e fifo.smx -x
expect_eq "export to a FIFO: status" "$RC" 1

# A settings file that cannot be read is not overwritten with the defaults.
mkdir -p ini.d
printf '[SETTINGS]\r\nSaveOnExit=1\r\nMaxCues=7\r\n' >ini.d/sonomark.ini
if [ "$(id -u)" -ne 0 ]; then
  chmod 000 ini.d/sonomark.ini
  SONOMARKRIX_INI="$WORK/ini.d/sonomark.ini" "$BATCH" -x >/dev/null 2>"$WORK/.err"
  expect_contains "unreadable settings: said" "$(cat "$WORK/.err")" "could not be read"
  chmod 644 ini.d/sonomark.ini
  expect_eq "unreadable settings: kept" "$(tr -d '\r' <ini.d/sonomark.ini | tail -1)" "MaxCues=7"
fi
# Also as root: a settings file whose read fails (EIO).
ln -s /proc/self/mem ini.d/eio.ini
SONOMARKRIX_INI="$WORK/ini.d/eio.ini" "$BATCH" -x >/dev/null 2>"$WORK/.err"
expect_contains "settings read error: said" "$(cat "$WORK/.err")" "could not be read"
finish
