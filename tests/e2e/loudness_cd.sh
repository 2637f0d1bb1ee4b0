#!/usr/bin/env bash
# --loudness against ffmpeg's ebur128 filter on a music-like recording; --check-cd and
# --disc-id on the disc a cue list makes; ReplayGain lines in an exported cue sheet,
# read back by cuetools.
. "$(dirname "$0")/lib.sh"
command -v ffmpeg >/dev/null || { echo "ffmpeg missing: skipped"; exit 77; }

SONG="$WORK/song.wav"
# Two minutes of music-like sound: pink noise and a chord, swelling and fading, growing
# louder, 16-bit stereo at 44.1 kHz.
ffmpeg -nostdin -loglevel error \
  -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:duration=120:sample_rate=44100:seed=7" \
  -f lavfi -i "sine=frequency=220:duration=120:sample_rate=44100" \
  -f lavfi -i "sine=frequency=330:duration=120:sample_rate=44100" \
  -filter_complex "[0][1][2]amix=inputs=3:normalize=0,volume='0.3+0.25*sin(2*PI*t/23)+0.3*t/120':eval=frame,aformat=channel_layouts=stereo" \
  -c:a pcm_s16le "$SONG" || { fail "ffmpeg could not make the recording"; finish; }

# ffmpeg's summary: I, LRA, Peak of a stretch (START and length in seconds, optional).
ffmpeg_figures() {
  local args=()
  [ $# -gt 0 ] && args=(-ss "$1" -t "$2")
  ffmpeg -nostdin -nostats "${args[@]}" -i "$SONG" -af ebur128=peak=true -f null - 2>&1 |
    awk '/Summary:/ {s=1} s && $1=="I:" {i=$2} s && $1=="LRA:" {l=$2} s && $1=="Peak:" {p=$2} END {print i, l, p}'
}
# within A B [LIMIT]: |A - B| <= LIMIT (0.1)
within() { awk -v a="$1" -v b="$2" -v l="${3:-0.1}" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= l + 0.0001) }'; }
expect_near() { if within "$2" "$3" "${4:-0.1}"; then ok; else fail "$1: got $2, ffmpeg $3"; fi; }

# Cues: a point at 0, one at 60 s.
printf 'REM\r\nFILE "song.wav" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    INDEX 01 01:00:00\r\n' >"$WORK/two.cue"
run_batch "$SONG" "$WORK/two.cue" --loudness -x
expect_eq "loudness status" "$RC" 0
file_row="$(grep '^File ' <<<"$OUT")"
read -r _ ours_i ours_lra ours_tp <<<"$file_row"
read -r ff_i ff_lra ff_tp < <(ffmpeg_figures)
expect_near "file integrated" "$ours_i" "$ff_i"
# The range only within Tech 3342's 1 LU: the library takes a short-term value every
# second, ffmpeg every 100 ms, and their percentiles differ by tenths on two minutes.
expect_near "file range" "$ours_lra" "$ff_lra" 1.0
expect_near "file true peak" "$ours_tp" "$ff_tp"
# Each point's stretch to the next cue: 0-60 s and 60-120 s.
for k in 1 2; do
  row="$(grep -E "^ +$k  " <<<"$OUT")"
  read -r _ _ cue_i cue_lra cue_tp _ <<<"$row"
  read -r ff_i ff_lra ff_tp < <(ffmpeg_figures $(((k - 1) * 60)) 60)
  expect_near "cue $k integrated" "$cue_i" "$ff_i"
  expect_near "cue $k true peak" "$cue_tp" "$ff_tp"
done

# A second track of 2 s at 118 s breaks the 4-second rule: exit 1 and the reason, unless --force.
printf 'FILE "song.wav" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    INDEX 01 01:58:00\r\n' >"$WORK/short.cue"
run_batch "$SONG" "$WORK/short.cue" --check-cd -e "$WORK/never.smx" -x
expect_eq "check-cd status" "$RC" 1
expect_contains "check-cd issue" "$OUT" "Track 02 lasts 2.00 s; a CD track lasts at least 4 seconds."
expect_contains "check-cd error" "$ERR" "give --force"
expect_eq "nothing after it" "$([ -e "$WORK/never.smx" ] && echo written)" ""
run_batch "$SONG" "$WORK/short.cue" --check-cd --force -x
expect_eq "forced status" "$RC" 0
run_batch "$SONG" "$WORK/two.cue" --check-cd -x
expect_eq "good disc status" "$RC" 0
expect_contains "good disc" "$OUT" "The disc keeps the CD rules"

# Disc ID: 120 s are 9000 frames, the lead-out 9150; track 2 at 4500 + 150.
run_batch "$SONG" "$WORK/two.cue" --disc-id -x
expect_eq "disc id status" "$RC" 0
expect_contains "submission address" "$OUT" "tracks=2&toc=1+2+9150+150+4650"
id="$(sed -n 's/^MusicBrainz disc ID: //p' <<<"$OUT")"
want="$(python3 -c "
import hashlib,base64
s='%02X%02X'%(1,2)+''.join('%08X'%o for o in [9150,150,4650]+[0]*97)
print(base64.b64encode(hashlib.sha1(s.encode()).digest()).decode().translate(str.maketrans('+/=','._-')))" 2>/dev/null)"
[ -n "$want" ] && expect_eq "disc id" "$id" "$want"
run_batch "$WORK/two.cue" --disc-id -x
expect_eq "disc id without audio" "$RC" 1

# ReplayGain lines with the stored option, in an export by name; cuetools reads the sheet.
printf '[Settings]\r\nCueSheetReplayGain=1\r\n' >"$SONOMARKRIX_INI"
run_batch "$SONG" "$WORK/two.cue" -e "$WORK/out.cue"
expect_eq "export status" "$RC" 0
sheet="$(tr -d '\r' <"$WORK/out.cue")"
expect_contains "album gain" "$sheet" "REM REPLAYGAIN_ALBUM_GAIN "
expect_eq "track gains" "$(grep -c '^    REM REPLAYGAIN_TRACK_GAIN -\?[0-9]*\.[0-9][0-9] dB$' <<<"$sheet")" 2
expect_eq "track peaks" "$(grep -c '^    REM REPLAYGAIN_TRACK_PEAK [01]\.[0-9]\{6\}$' <<<"$sheet")" 2
gain1="$(grep -m1 'TRACK_GAIN' <<<"$sheet" | awk '{print $3}')"
read -r ff_i _ _ < <(ffmpeg_figures 0 60)
expect_near "track 1 gain is -18 LUFS less its loudness" "$gain1" "$(awk -v i="$ff_i" 'BEGIN { printf "%.2f", -18 - i }')"
if command -v cuebreakpoints >/dev/null; then
  expect_eq "cuetools reads it" "$(cuebreakpoints "$WORK/out.cue" 2>&1 | tr '\n' ' ')" "1:00.00 "
fi

# The file's loudness into bext (version 2): read back here from the bytes; the audio stays.
cp "$SONG" "$WORK/bext.wav"
run_batch "$WORK/bext.wav" "$WORK/two.cue" -w --write-loudness -x
expect_eq "write loudness status" "$RC" 0
fields="$(python3 - "$WORK/bext.wav" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
i = 12
while i + 8 <= len(b):
    cid, size = b[i:i+4], struct.unpack('<I', b[i+4:i+8])[0]
    if cid == b'bext':
        d = b[i+8:i+8+size]
        print(struct.unpack('<H', d[346:348])[0], *struct.unpack('<5h', d[412:422]))
    i += 8 + size + (size & 1)
PY
)"
read -r version lv lra tp mm ms <<<"$fields"
expect_eq "bext version" "$version" 2
read -r ff_i ff_lra ff_tp < <(ffmpeg_figures)
expect_near "bext loudness value" "$(awk -v v="$lv" 'BEGIN { print v / 100 }')" "$ff_i"
expect_near "bext true peak" "$(awk -v v="$tp" 'BEGIN { print v / 100 }')" "$ff_tp"
expect_eq "momentary above integrated" "$([ "$mm" -gt "$lv" ] && [ "$ms" -gt "$lv" ] && echo yes)" yes
expect_eq "audio untouched" "$(ffmpeg -nostdin -loglevel error -i "$WORK/bext.wav" -f md5 - 2>/dev/null)" \
  "$(ffmpeg -nostdin -loglevel error -i "$SONG" -f md5 - 2>/dev/null)"
run_batch "$WORK/bext.wav" -r -e "$WORK/back.smx" -x
expect_eq "cues kept" "$(grep -c '^SampleOffset=' "$WORK/back.smx")" 2
finish
