#!/usr/bin/env bash
# Cue lists in WAV files, through the batch program, checked against libsndfile and the
# npm package wavefile in both directions.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
SNDFILE="$TOOLS/wav_sndfile_cues"
WAVEFILE="$SMX_SOURCE/tests/e2e/wav_wavefile.js"
export NODE_PATH="$SMX_SOURCE/tests/e2e/node_modules"
have_sndfile() { [ -x "$SNDFILE" ]; }
have_wavefile() { command -v node >/dev/null && [ -d "$NODE_PATH/wavefile" ]; }
if ! have_sndfile && ! have_wavefile; then echo "neither libsndfile tool nor wavefile"; exit 77; fi
cd "$WORK"

# ---- written here, read by the others --------------------------------------------------
make_wav song.wav 44101 48000
printf '0.5\t0.5\tFirst\n1.25\t1.5\tSecond region\n0.1\t0.1\t\n' >labels.txt
run_batch song.wav labels.txt -w -x
expect_eq "write status" "$RC" 0
expect_contains "write message" "$OUT" "3 Cues (3 new + 0 existing) have been written to 'song.wav'"
if have_sndfile; then
  expect_eq "libsndfile positions" "$("$SNDFILE" get song.wav | tr '\n' ' ')" "4800 24000 60000 "
fi
if have_wavefile; then
  expect_eq "wavefile positions and labels" "$(node "$WAVEFILE" list song.wav | tr '\t\n' ':|')" \
    "4800:Cue 3|24000:First|60000:Second region|"
fi
# Read back and written again: the same three, merged away as duplicates.
run_batch song.wav -r -w -x
expect_contains "read back" "$OUT" "3 Cues have been loaded from 'song.wav'"
expect_contains "rewrite" "$OUT" "3 Cues (3 new + 0 existing) have been written to 'song.wav'"

# ---- written by libsndfile (cue chunk in front of the data), read here ------------------
if have_sndfile; then
  "$SNDFILE" set sf.wav 5 || fail "libsndfile could not write its cues"
  cp sf.wav sf.orig
  run_batch sf.wav -r -w -x
  expect_eq "libsndfile file status" "$RC" 0
  expect_contains "libsndfile cues read" "$OUT" "5 Cues have been loaded from 'sf.wav'"
  expect_contains "libsndfile cues written" "$OUT" "5 Cues (5 new + 0 existing) have been written to 'sf.wav'"
  expect_eq "libsndfile reads them once, in order" "$("$SNDFILE" get sf.wav | tr '\n' ' ')" \
    "10 20 30 40 50 "
  # The cue chunk in front became JUNK of the same size; no audio byte moved.
  expect_eq "front chunk renamed" "$(dd if=sf.wav bs=1 skip=36 count=4 2>/dev/null)" "JUNK"
  size=$(stat -c %s sf.orig)
  cmp -s <(tail -c +41 sf.orig | head -c $((size - 40))) <(tail -c +41 sf.wav | head -c $((size - 40))) \
    && ok || fail "bytes in front of the new cue list changed"
  # Above 2 500 cues libsndfile reports none, so stay below; the list must hold them all.
  printf '[SETTINGS]\r\nMaxCues=5000\r\n' >"$SONOMARKRIX_INI"
  "$SNDFILE" set many.wav 2000 || fail "libsndfile could not write 2000 cues"
  run_batch many.wav -r -w -x
  expect_contains "2000 libsndfile cues" "$OUT" "2000 Cues (2000 new + 0 existing) have been written"
  expect_eq "2000 cues back in libsndfile" "$("$SNDFILE" get many.wav | wc -l)" 2000
fi

# ---- written by wavefile, read here ----------------------------------------------------------
if have_wavefile; then
  node "$WAVEFILE" make wf.wav || fail "wavefile could not write its cues"
  run_batch wf.wav -r -x
  expect_contains "wavefile cues read" "$OUT" "3 Cues have been loaded from 'wf.wav'"
  printf '0.9\t0.9\tAdded\n' >more.txt
  run_batch wf.wav more.txt -w -x
  expect_contains "merged into wavefile's" "$OUT" "4 Cues (1 new + 3 existing) have been written to 'wf.wav'"
  expect_eq "wavefile reads the merge" "$(node "$WAVEFILE" list wf.wav | tr '\t\n' ':|')" \
    "43200:Added|4800:Intro|12000:Verse|24000:Chorus|"
fi

# ---- the window program, offscreen: the same write, then read back in batch ---------------
if have_gui; then
  make_wav gui.wav 44100
  printf '0.5\t0.5\tOne\n0.25\t0.75\tTwo\n' >gui.txt
  run_gui gui.wav gui.txt -w -x
  expect_eq "window program status" "$RC" 0
  run_batch gui.wav -r -x
  expect_contains "window program wrote the cues" "$OUT" "2 Cues have been loaded from 'gui.wav'"
fi

# ---- bad input --------------------------------------------------------------------------------
printf 'not a wave file at all' >bad.wav
run_batch bad.wav -r -x
expect_contains "not RIFF" "$ERR" "Error in RIFF file: Cannot find 'RIFF' chunk."
finish
