#!/usr/bin/env bash
# --split and --join in the batch program on real files, checked with libsndfile, flac
# and metaflac: every sample lands in one track file or a skipped gap, the cues inside
# a range move with it, nothing is replaced without --overwrite, a killed or full-disk
# split leaves only whole files.
. "$(dirname "$0")/lib.sh"
PCM="$TOOLS/sndfile_pcm"
[ -x "$PCM" ] || { echo "libsndfile is missing: skipped"; exit 77; }
for tool in flac metaflac sox; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done

# pcm FILE [FIRST COUNT]: hash of the decoded frames
pcm() { "$PCM" "$@" 2>/dev/null | sha256sum | cut -d' ' -f1; }
frames() { "$PCM" "$1" 2>&1 >/dev/null; }
parts() { ls "$1" | grep -c 'smx-part-' ; }

SRC="$WORK/side.wav"
noise_wav "$SRC" 441000  # 10 s of stereo noise
before="$(sha256sum <"$SRC")"
# Three ranges (seconds) with a point inside the second; gaps 0-0.5, 3-3.5 and 9.5-10.
printf '0.5\t3\tIntro\n3.5\t7\tSong: Two\n4\t4\tSolo\n7\t9.5\tOutro\n' >"$WORK/labels.txt"

run_batch "$SRC" "$WORK/labels.txt" --split -x
expect_eq "WAV split status" "$RC" 0
expect_contains "WAV split status line" "$OUT" "3 track files have been written"
expect_eq "source unchanged" "$(sha256sum <"$SRC")" "$before"
expect_eq "track 1 audio" "$(pcm "$WORK/01 - Intro.wav")" "$(pcm "$SRC" 22050 110250)"
expect_eq "track 2 audio" "$(pcm "$WORK/02 - Song_ Two.wav")" "$(pcm "$SRC" 154350 154350)"
expect_eq "track 3 audio" "$(pcm "$WORK/03 - Outro.wav")" "$(pcm "$SRC" 308700 110250)"
# The range and the point inside it, at the track's start and 0.5 s in.
run_batch "$WORK/02 - Song_ Two.wav" -r -e "$WORK/t2.smx" -x
expect_eq "shifted cues" "$(tr -d '\r' <"$WORK/t2.smx" | grep '^SampleOffset=' | cut -d= -f2 | tr '\n' ' ')" "0 22050 "

# A progress line only where standard error is a terminal.
expect_eq "no progress line off a terminal" "$(printf %s "$ERR" | grep -c 'in all')" 0
if command -v script >/dev/null; then
  mkdir "$WORK/tty"
  shown="$(script -qefc "'$BATCH' '$SRC' '$WORK/labels.txt' '--split=$WORK/tty/%n.wav' -x" /dev/null </dev/null 2>&1)"
  expect_contains "progress line on a terminal" "$shown" "Splitting side.wav: file 3 of 3 (100%), 100% in all"
fi

# The window program's switch does the same and waits for it.
if have_gui; then
  mkdir "$WORK/gui" && cp "$SRC" "$WORK/labels.txt" "$WORK/gui/"
  run_gui "$WORK/gui/side.wav" "$WORK/gui/labels.txt" --split -x
  expect_eq "window --split status" "$RC" 0
  expect_eq "window --split audio" "$(pcm "$WORK/gui/03 - Outro.wav")" "$(pcm "$SRC" 308700 110250)"
fi

# Existing files are refused without --overwrite, replaced with it.
stamp="$(stat -c %Y.%i "$WORK/01 - Intro.wav")"
run_batch "$SRC" "$WORK/labels.txt" --split -x
expect_eq "refused status" "$RC" 1
expect_contains "refused message" "$ERR" "exists (the batch program replaces existing files only with --overwrite)"
expect_eq "nothing replaced" "$(stat -c %Y.%i "$WORK/01 - Intro.wav")" "$stamp"
run_batch "$SRC" "$WORK/labels.txt" --overwrite --split -x
expect_eq "overwrite status" "$RC" 0

# A template that names the source itself is refused, even with --overwrite.
run_batch "$SRC" "$WORK/labels.txt" --overwrite "--split=%A.wav" -x
expect_eq "over the source status" "$RC" 1
expect_contains "over the source message" "$ERR" "would replace the WAV file being split"
expect_eq "source still unchanged" "$(sha256sum <"$SRC")" "$before"

# FLAC with the gaps as files of their own: all six decoded together are the source.
mkdir "$WORK/flac" && cp "$SRC" "$WORK/labels.txt" "$WORK/flac/"
sed -i 's/^SplitGaps=.*/SplitGaps=1/' "$SONOMARKRIX_INI"
grep -q '^SplitGaps=1' "$SONOMARKRIX_INI" || fail "SplitGaps stored"
run_batch "$WORK/flac/side.wav" "$WORK/flac/labels.txt" "--split=%n %t.flac" -x
expect_eq "FLAC split status" "$RC" 0
expect_eq "FLAC files" "$(ls "$WORK/flac"/*.flac | wc -l)" 6
whole=""
for f in "$WORK/flac"/*.flac; do
  flac -t -s "$f" 2>/dev/null && ok || fail "flac -t $f"
  whole="$whole$("$PCM" "$f" 2>/dev/null | base64 -w0)"
done
expect_eq "FLAC tracks and gaps are the source" "$(printf %s "$whole" | base64 -d | sha256sum | cut -d' ' -f1)" "$(pcm "$SRC")"
tags="$(metaflac --export-tags-to=- "$WORK/flac/04 Song_ Two.flac")"
for tag in "TITLE=Song: Two" "ALBUM=side" "TRACKNUMBER=4" "TRACKTOTAL=6"; do
  expect_contains "FLAC tag" "$tags" "$tag"
done
flac -d -s -f -o "$WORK/flac/dec.wav" "$WORK/flac/02 Intro.flac" 2>/dev/null
expect_eq "flac -d" "$(pcm "$WORK/flac/dec.wav")" "$(pcm "$SRC" 22050 110250)"
sed -i 's/^SplitGaps=.*/SplitGaps=0/' "$SONOMARKRIX_INI"

# 24-bit into FLAC, 32-bit float refused for FLAC and split into WAV.
mkdir "$WORK/deep"
sox "$SRC" -b 24 "$WORK/deep/d24.wav" && sox "$SRC" -e floating-point -b 32 "$WORK/deep/f32.wav"
run_batch "$WORK/deep/d24.wav" "$WORK/labels.txt" "--split=24 %n.flac" -x
expect_eq "24-bit FLAC" "$(pcm "$WORK/deep/24 02.flac")" "$(pcm "$WORK/deep/d24.wav" 154350 154350)"
run_batch "$WORK/deep/f32.wav" "$WORK/labels.txt" "--split=f %n.flac" -x
expect_eq "float to FLAC status" "$RC" 1
expect_contains "float to FLAC message" "$ERR" "FLAC files hold integer samples of up to 24 bits only"
expect_eq "no float FLAC" "$(ls "$WORK/deep" | grep -c '^f ')" 0
run_batch "$WORK/deep/f32.wav" "$WORK/labels.txt" "--split=f %n.wav" -x
expect_eq "float WAV" "$(pcm "$WORK/deep/f 03.wav")" "$(pcm "$WORK/deep/f32.wav" 308700 110250)"

# A kill in the middle: whole files and at most the one being written; the next split
# removes it.
mkdir "$WORK/kill"
noise_wav "$WORK/kill/long.wav" 2646000  # 60 s
# Eight tracks of 7.5 s: each file takes one write at least (more when it is not held in
# memory while the one before is synced), so the sixth write comes before the last file.
for k in 0 1 2 3 4 5 6 7; do printf '%s\t%s\tT%s\n' "$((k * 15 / 2)).$((k * 15 % 2 * 5))" "$((k * 15 / 2)).$((k * 15 % 2 * 5))" "$k"; done >"$WORK/kill/points.txt"
if command -v strace >/dev/null && strace -f -o /dev/null -e inject=write:signal=SIGKILL:when=6 \
    "$BATCH" "$WORK/kill/long.wav" "$WORK/kill/points.txt" --split=%n.wav -x >/dev/null 2>&1; then
  fail "the kill did not happen"
else
  made="$(ls "$WORK/kill" | grep -c '^0[1-8]\.wav$')"
  expect_eq "at most one temporary" "$(( $(parts "$WORK/kill") <= 1 ))" 1
  [ "$made" -lt 8 ] && ok || fail "the kill came too late ($made files)"
  for f in "$WORK/kill"/0*.wav; do
    [ -e "$f" ] || continue
    n="${f##*/0}"; n="${n%.wav}"
    expect_eq "whole file $f" "$(pcm "$f")" "$(pcm "$WORK/kill/long.wav" $(( (n - 1) * 330750 )) 330750)"
  done
  run_batch "$WORK/kill/long.wav" "$WORK/kill/points.txt" --overwrite --split=%n.wav -x
  expect_eq "after the kill" "$RC" 0
  expect_eq "temporary removed" "$(parts "$WORK/kill")" 0
  expect_eq "all files" "$(ls "$WORK/kill" | grep -c '^0[1-8]\.wav$')" 8
fi

# A full disk (a file-size limit of 500 KiB): a clear message, the partial file removed.
mkdir "$WORK/full"
(ulimit -f 500; "$BATCH" "$SRC" "$WORK/labels.txt" "--split=$WORK/full/x%n.wav" -x >"$WORK/.out" 2>"$WORK/.err" </dev/null)
RC=$?
expect_eq "full disk status" "$RC" 1
expect_contains "full disk message" "$(cat "$WORK/.err")" "x02.wav': File too large. The incomplete file was removed. The track file written before it is complete."
expect_eq "full disk files" "$(ls "$WORK/full" | tr '\n' ' ')" "x01.wav "

# Join three files, with a cue sheet, and split the result again.
mkdir "$WORK/join"
noise_wav "$WORK/join/a.wav" 30000; noise_wav "$WORK/join/b.wav" 44100; noise_wav "$WORK/join/c.wav" 12345
run_batch --join "$WORK/join/all.wav" "$WORK/join/a.wav" "$WORK/join/b.wav" "$WORK/join/c.wav" "$WORK/join/all.cue" -x
expect_eq "join status" "$RC" 0
expect_eq "joined audio" "$(pcm "$WORK/join/all.wav")" "$(cat "$WORK/join/"[abc].wav | true; { "$PCM" "$WORK/join/a.wav"; "$PCM" "$WORK/join/b.wav"; "$PCM" "$WORK/join/c.wav"; } 2>/dev/null | sha256sum | cut -d' ' -f1)"
expect_contains "cue sheet" "$(cat "$WORK/join/all.cue")" 'FILE "all.wav" WAVE'
expect_eq "cue sheet tracks" "$(grep -c 'TRACK' "$WORK/join/all.cue")" 3
mkdir "$WORK/join/again"
run_batch "$WORK/join/all.wav" -r "--split=again/%t.wav" -x
expect_eq "split again status" "$RC" 0
for x in a b c; do
  expect_eq "split again $x" "$(pcm "$WORK/join/again/$x.wav")" "$(pcm "$WORK/join/$x.wav")"
done
make_wav "$WORK/join/rate.wav" 100 48000
run_batch --join "$WORK/join/bad.wav" "$WORK/join/a.wav" "$WORK/join/b.wav" "$WORK/join/rate.wav" -x
expect_eq "mixed formats status" "$RC" 1
expect_contains "mixed formats message" "$ERR" "rate.wav': its format (48000 Hz, 16 bits, 2 channels) differs"
[ -e "$WORK/join/bad.wav" ] && fail "a refused join wrote its file" || ok
finish
