#!/usr/bin/env bash
# WAV files as real writers make them: sox (24-bit and multichannel, written as
# WAVE_FORMAT_EXTENSIBLE) and libsndfile (SF_FORMAT_WAVEX, SF_FORMAT_RF64). Cues are
# written and read back here and by libsndfile; the audio bytes never change.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
SNDFILE="$TOOLS/wav_sndfile_cues"
have_sox() { command -v sox >/dev/null; }
have_sndfile() { [ -x "$SNDFILE" ]; }
if ! have_sox && ! have_sndfile; then echo "neither sox nor the libsndfile tool"; exit 77; fi
cd "$WORK"

# data_hash FILE: the bytes of the data chunk up to the end of the file as it was made
data_hash() {
  local off; off=$(grep -obUa 'data' "$1" | head -1 | cut -d: -f1)
  tail -c +$((off + 9)) "$1" | head -c $((ORIG_SIZE - off - 8)) | sha256sum | cut -d' ' -f1
}
format_tag() { od -An -tx2 -j "$1" -N2 "$2" | tr -d ' '; }

printf '0.5\t0.5\tFirst\n0.25\t0.25\tPoint\n' >labels.txt
printf '0.75\t0.875\tThird region\n' >more.txt
files=()
if have_sox; then
  sox -n -r 48000 -b 24 -c 2 sox24.wav synth 1 sine 440 || fail "sox could not write 24-bit"
  sox -n -r 44100 -b 16 -c 6 sox6ch.wav synth 1 sine 300 || fail "sox could not write 6 channels"
  expect_eq "sox writes 24-bit as extensible" "$(format_tag 20 sox24.wav)" "fffe"
  expect_eq "sox writes 6 channels as extensible" "$(format_tag 20 sox6ch.wav)" "fffe"
  files+=(sox24.wav sox6ch.wav)
fi
if have_sndfile; then
  "$SNDFILE" make sfx.wav wavex || fail "libsndfile could not write WAVEX"
  "$SNDFILE" make sf64.wav rf64 || fail "libsndfile could not write RF64"
  expect_eq "libsndfile RF64 header" "$(head -c 4 sf64.wav)" "RF64"
  files+=(sfx.wav sf64.wav)
fi

for f in "${files[@]}"; do
  ORIG_SIZE=$(stat -c %s "$f")
  before=$(data_hash "$f")
  decoded=""; have_sox && decoded=$(sox "$f" -t raw - | sha256sum)
  run_batch "$f" labels.txt -w -x
  expect_eq "$f: write status" "$RC" 0
  expect_contains "$f: written" "$OUT" "2 Cues (2 new + 0 existing) have been written to '$f'"
  run_batch "$f" more.txt -w -x
  expect_contains "$f: merged" "$OUT" "3 Cues (1 new + 2 existing) have been written to '$f'"
  run_batch "$f" -r -t "$f.txt" -x
  expect_contains "$f: read back" "$OUT" "3 Cues have been loaded from '$f'"
  expect_contains "$f: listed" "$(cat "$f.txt")" "Third region"
  expect_eq "$f: audio bytes unchanged" "$(data_hash "$f")" "$before"
  if have_sox; then
    expect_eq "$f: sox decodes the same audio" "$(sox "$f" -t raw - | sha256sum)" "$decoded"
  fi
  if have_sndfile; then
    # libsndfile opens every one; it reports the cues of RIFF files (not of RF64 ones),
    # the one merged in first.
    got=$("$SNDFILE" get "$f" | tr '\n' ' ') || fail "$f: libsndfile cannot open it"
    case "$f" in
      sf64.wav) expect_eq "$f: libsndfile opens it" "$got" "" ;;
      sox6ch.wav) expect_eq "$f: libsndfile cues" "$got" "33075 11025 22050 " ;;
      *) expect_eq "$f: libsndfile cues" "$got" "36000 12000 24000 " ;;
    esac
  fi
done

if have_sndfile; then
  # RF64: the ds64 RIFF size follows the file, the header's 32-bit size stays 0xFFFFFFFF.
  size=$(stat -c %s sf64.wav)
  expect_eq "RF64 32-bit size" "$(od -An -tx4 -j4 -N4 sf64.wav | tr -d ' ')" "ffffffff"
  expect_eq "RF64 ds64 RIFF size" "$(od -An -tu8 -j20 -N8 sf64.wav | tr -d ' ')" "$((size - 8))"
  if have_sox; then
    expect_contains "sox still reads the RF64 file" "$(sox --i -s sf64.wav)" "48000"
  fi
fi

# The window program, offscreen, writes into the same kinds of file.
if have_gui; then
  printf '0.125\t0.125\tWindow\n' >gui.txt
  for f in "${files[@]}"; do
    cp "$f" "gui-$f"
    run_gui "gui-$f" gui.txt -w -x
    expect_eq "window program: $f status" "$RC" 0
    run_batch "gui-$f" -r -x
    expect_contains "window program wrote into $f" "$OUT" "4 Cues have been loaded from 'gui-$f'"
  done
fi
finish
