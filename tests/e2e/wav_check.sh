#!/usr/bin/env bash
# --check, --repair and --info run by the batch program on real files: the findings as
# text and JSON lines, exit statuses, folders (links not followed), repairs that
# libsndfile, sox and ffprobe read with their cues, and bext/INFO edits that ffprobe sees.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
SNDFILE="$TOOLS/wav_sndfile_cues"
cd "$WORK"

# ---- usage errors and a clean file ---------------------------------------------------
run_batch --check
expect_eq "no path: usage" "$RC" 2
run_batch --check --jobs zero x.wav
expect_eq "bad --jobs: usage" "$RC" 2
noise_wav clean.wav 1000
printf '0.01\t0.01\tOne\n' >one.txt
printf '0.01\t0.01\tOne\n0.02\t0.02\tTwo\n' >two.txt
"$BATCH" clean.wav one.txt -w -x >/dev/null 2>&1
run_batch --check clean.wav
expect_eq "clean file: status" "$RC" 0
expect_contains "clean file: line" "$OUT" "clean.wav: no findings"
expect_contains "clean file: summary" "$OUT" "Checked 1 file: 0 errors, 0 warnings, 0 notes"

# ---- a file name in another encoding: JSON lines still, the name's bytes recoverable -----
latin=$'caf\xe9.wav'
cp clean.wav "$latin"
printf 'XX' >>"$latin"   # two bytes behind the RIFF chunk: a finding that names the file
run_batch --check --json "$latin"
expect_eq "latin-1 name: status" "$RC" 1
printf '%s\n' "$OUT" >latin.jsonl
if python3 - latin.jsonl <<'PY'
import json, os, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
names = {l["file"].encode("utf-8", "surrogateescape") for l in lines if "file" in l}
sys.exit(0 if names == {os.fsencode("caf\udce9.wav")} and len(lines) >= 2 else 1)
PY
then ok; else fail "latin-1 name: not valid JSON lines naming the file's bytes: $OUT"; fi
expect_contains "latin-1 name: escaped" "$OUT" '"file":"caf\udce9.wav"'
rm -f "$latin"

# ---- crafted files the repair mends: read by libsndfile, sox and ffprobe afterwards ----
# 1000 frames of 16-bit stereo noise, then what the case puts behind the audio.
crafted() {  # FILE TAIL-WRITER
  local file="$1"; shift
  "$@" >"$WORK/.tail"
  { printf 'RIFF'; le32 $((36 + 4000 + $(stat -c %s "$WORK/.tail"))); printf 'WAVEfmt '; le32 16
    le16 1; le16 2; le32 44100; le32 176400; le16 4; le16 16
    printf 'data'; le32 4000; head -c 4000 /dev/urandom; cat "$WORK/.tail"; } >"$file"
}
point() { le32 "$1"; le32 "$2"; printf 'data'; le32 0; le32 0; le32 "$2"; }  # ID OFFSET
labl() { printf 'labl'; le32 $((4 + ${#2} + 1)); le32 "$1"; printf '%s\0' "$2"; [ $(((${#2} + 1) % 2)) -eq 1 ] && printf '\0'; }
adtl() { "$@" >"$WORK/.adtl"; printf 'LIST'; le32 $((4 + $(stat -c %s "$WORK/.adtl"))); printf 'adtl'; cat "$WORK/.adtl"; }
labels_12() { labl 1 One; labl 2 Two; }
labels_129() { labl 1 One; labl 2 Two; labl 9 Three; }
tail_pad() { printf 'iXML'; le32 5; printf '<x/>xp'; printf 'cue '; le32 52; le32 2; point 1 441; point 2 882; adtl labels_12; }
tail_count() { printf 'cue '; le32 52; le32 1; point 1 441; point 2 882; adtl labels_12; }
tail_orphan() { printf 'cue '; le32 76; le32 3; point 1 441; point 2 882; point 3 900; adtl labels_129; }
for kind in pad count orphan; do
  f="crafted-$kind.wav"
  crafted "$f" "tail_$kind"
  before="$(audio_hash "$f" 1000)"
  run_batch --check "$f"
  expect_contains "$kind: found, repairable" "$OUT" "(repairable)"
  run_batch --repair "$f"
  expect_eq "$kind: repaired" "$RC" 0
  run_batch --check "$f"
  expect_eq "$kind: nothing left" "$RC" 0
  expect_contains "$kind: clean" "$OUT" "$f: no findings"
  expect_eq "$kind: audio" "$(audio_hash "$f" 1000)" "$before"
  [ -x "$SNDFILE" ] && expect_eq "$kind: libsndfile's cues" "$("$SNDFILE" get "$f" | head -2 | tr '\n' ' ')" "441 882 "
  sox --i "$f" >/dev/null 2>&1 && ok || fail "$kind: sox does not read the repaired file"
  ffprobe -v error "$f" >/dev/null 2>&1 && ok || fail "$kind: ffprobe does not read the repaired file"
  "$BATCH" "$f" -r -e "$kind.txt" -x >/dev/null 2>&1
  expect_contains "$kind: labels" "$(tr -d '\r' <"$kind.txt")" "One"
done
expect_contains "orphan: re-attached" "$(tr -d '\r' <orphan.txt)" "Three"

# ---- a folder: WAV files only, recursively, links not followed -------------------------
mkdir -p tree/sub elsewhere
cp clean.wav tree/a.wav
cp clean.wav tree/sub/B.WAV
echo "not audio" >tree/notes.txt
make_wav elsewhere/linked.wav 10
ln -s ../elsewhere/linked.wav tree/link.wav
ln -s ../elsewhere tree/linked-folder
# A cue chunk in front of the data: a warning.
{ printf 'RIFF'; le32 $((4 + 24 + 36 + 8 + 400)); printf 'WAVEfmt '; le32 16
  le16 1; le16 2; le32 44100; le32 176400; le16 4; le16 16
  printf 'cue '; le32 28; le32 1; le32 1; le32 10; printf 'data'; le32 0; le32 0; le32 10
  printf 'data'; le32 400; head -c 400 /dev/urandom; } >tree/sub/front.wav
run_batch --check --jobs 3 tree
expect_eq "folder: status" "$RC" 1
expect_contains "folder: three files" "$OUT" "Checked 3 files: 0 errors, 1 warning, 0 notes; by worst finding 2 clean, 0 with notes, 1 with warnings, 0 with errors."
case "$OUT" in *linked*) fail "folder: a link was followed" ;; *) ok ;; esac
expect_contains "folder: the finding" "$OUT" "tree/sub/front.wav:36: warning cue-before-data:"

# ---- the corpus, as JSON lines -----------------------------------------------------------
# Beside the source tree (/work/main/../shared) or beside the folder of work trees.
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
CORPUS="$SRC/../shared/corpus/wav"
[ -d "$CORPUS" ] || CORPUS="$SRC/../../shared/corpus/wav"
if [ ! -d "$CORPUS" ]; then
  echo "no test corpus beside $SRC: its part is skipped"
else
  cp -r "$CORPUS" corpus
  run_batch --check --json corpus
  expect_eq "corpus: status" "$RC" 1
  printf '%s\n' "$OUT" >check.jsonl
  if python3 -c 'import json,sys; [json.loads(l) for l in open(sys.argv[1])]' check.jsonl; then ok; else fail "corpus: not JSON lines"; fi
  expect_eq "corpus: summary last" "$(tail -1 check.jsonl | jq -r '.summary.files')" "$(ls corpus/*.wav | wc -l)"
  # Cue positions libsndfile reads before the repair, for the files it reads.
  for f in corpus/*.wav; do [ -x "$SNDFILE" ] && "$SNDFILE" get "$f" >"$f.cues" 2>/dev/null || rm -f "$f.cues"; done
  for f in corpus/*.wav; do sox --i "$f" >/dev/null 2>&1 && touch "$f.sox"; done
  run_batch --repair --json corpus
  expect_contains "corpus: repairs" "$OUT" '"repair":"repaired'
  run_batch --check corpus
  case "$OUT" in *"(repairable)"*) fail "corpus: repairable findings left: $(grep repairable <<<"$OUT" | head -3)" ;; *) ok ;; esac
  for f in corpus/*.wav; do
    if [ -e "$f.cues" ]; then
      expect_eq "libsndfile cues of $f" "$("$SNDFILE" get "$f" 2>/dev/null)" "$(cat "$f.cues")"
    fi
    if [ -e "$f.sox" ]; then sox --i "$f" >/dev/null 2>&1 && ok || fail "sox no longer reads $f"; fi
  done
  for f in corpus/*.wav; do
    cmp -s "$f" "$CORPUS/$(basename "$f")" || ffprobe -v error "$f" >/dev/null 2>&1 ||
      ! ffprobe -v error "$CORPUS/$(basename "$f")" >/dev/null 2>&1 || fail "ffprobe no longer reads $f"
  done
fi

# ---- bext and INFO edited, seen by ffprobe, kept by a cue write ------------------------
noise_wav meta.wav 2000
run_batch --info --set description=Interview --set originator=Desk --set date=2025-03-04 \
  --set time=09:10:11 --set title="First take" --set artist=Choir meta.wav
expect_eq "info edit: status" "$RC" 0
expect_contains "info: description" "$OUT" "  Description: Interview"
expect_contains "info: title" "$OUT" "  Title (INAM): First take"
tags="$(ffprobe -v error -show_entries format_tags -of default=nw=1 meta.wav)"
expect_contains "ffprobe: title" "$tags" "TAG:title=First take"
expect_contains "ffprobe: artist" "$tags" "TAG:artist=Choir"
expect_contains "ffprobe: bext description" "$tags" "TAG:comment=Interview"
expect_contains "ffprobe: bext originator" "$tags" "TAG:encoded_by=Desk"
expect_contains "ffprobe: bext date" "$tags" "TAG:date=2025-03-04"
"$BATCH" meta.wav two.txt -w -x >/dev/null 2>&1
run_batch --info meta.wav
expect_contains "kept by a cue write" "$OUT" "  Description: Interview"
expect_contains "kept by a cue write: title" "$OUT" "  Title (INAM): First take"
[ -x "$SNDFILE" ] && expect_eq "libsndfile reads the cues" "$("$SNDFILE" get meta.wav | tr '\n' ' ')" "441 882 "
run_batch --info --set date=04.03.2025 meta.wav
expect_eq "bad date: status" "$RC" 1
expect_contains "bad date: message" "$ERR" "OriginationDate is not a date in the form YYYY-MM-DD."
run_batch --info --set colour=red meta.wav
expect_eq "bad key: usage" "$RC" 2
finish
