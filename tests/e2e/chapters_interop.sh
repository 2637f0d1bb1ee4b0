#!/usr/bin/env bash
# Marker lists, chapters and JSON through the built batch program, checked with the
# peers that read them: ffmpeg/ffprobe take the ffmetadata chapters and read the ID3
# chapters written into MP3 files made by ffmpeg and lame (whose audio bytes stay the
# same), a strict WebVTT parse, the JSON schema through ajv; '-' as standard input
# and output.
. "$(dirname "$0")/lib.sh"
cd "$WORK" || exit 1
CHECK="$SMX_SOURCE/tests/e2e/chapters_check.js"
SCHEMA="$SMX_SOURCE/docs/sonomarkrix-cues.schema.json"
have() { command -v "$1" >/dev/null 2>&1; }
have_node_peer() { have node && [ -d "$SMX_SOURCE/tests/e2e/node_modules/$1" ]; }
export NODE_PATH="$SMX_SOURCE/tests/e2e/node_modules"

# 30 s at 48 kHz; four cues, one a range, one label in UTF-8 beyond ASCII.
make_wav song.wav 1440000 48000
cat >seed.json <<'JSON'
{"sampleRate": 48000, "cues": [
 {"begin": 0, "type": "trak", "label": "Intro", "note": "count-in"},
 {"begin": 480000, "type": "trak", "label": "Verse \u00e9t\u00e9"},
 {"begin": 960000, "length": 144000, "label": "Solo"},
 {"begin": 1200000, "type": "trak", "label": "Outro"}]}
JSON
"$BATCH" song.wav - -w -x <seed.json >/dev/null 2>"$WORK/.err"
expect_eq "JSON from standard input written into the WAV" "$?" 0
run_batch song.wav -r -e list.smx
expect_eq "smx export rc" "$RC" 0

# ---- JSON: to standard output, valid by the schema, back byte for byte ----------------
"$BATCH" song.wav -r -e - -x >out.json 2>err.txt
expect_eq "JSON to standard output" "$?" 0
expect_eq "standard output holds only JSON" "$(head -c 1 out.json)" "{"
expect_contains "status lines on standard error" "$(cat err.txt)" "4 Cues have been written to '-'"
expect_contains "JSON begin" "$(cat out.json)" '"begin": 960000, "length": 144000, "type": "rgn", "encoding": "utf-8", "label": "Solo"'
if have_node_peer ajv; then
  expect_eq "JSON valid by the schema (ajv)" "$(node "$CHECK" schema "$SCHEMA" out.json 2>&1)" "valid"
else
  echo "skip: ajv not installed (scripts/setup.sh)"
fi
run_batch out.json -e back.smx
expect_same_file "JSON round trip" back.smx list.smx
run_batch out.json -e back.json
expect_same_file "JSON written again" back.json out.json

# "-" with standard input on a terminal (an empty list's "-e -" imports it): no wait.
if have script; then
  tty_out="$(SONOMARKRIX_INI="$SONOMARKRIX_INI" timeout 20 script -qec "'$BATCH' - -x" /dev/null 2>&1)"
  expect_contains "a terminal is not read" "$tty_out" "Can't open JSON file '-' for reading."
fi

# ---- marker list CSV and region CSV ------------------------------------------------
run_batch song.wav -r -e markers.csv -e regions.regions.csv
expect_eq "CSV exports rc" "$RC" 0
expect_eq "marker list header" "$(head -1 markers.csv)" $'Name\tStart\tDuration\tTime Format\tType\tDescription\r'
expect_eq "marker list range" "$(sed -n 4p markers.csv)" $'Solo\t0:20.000\t0:03.000\tdecimal\tCue\t\r'
expect_eq "region list" "$(cat regions.regions.csv | tr -d '\r')" "$(printf '#,Name,Start,End,Length,Color\nM1,Intro,0:00.000,,,\nM2,Verse été,0:10.000,,,\nR1,Solo,0:20.000,0:23.000,0:03.000,\nM3,Outro,0:25.000,,,')"
run_batch song.wav markers.csv -e back.smx
expect_same_file "marker list round trip" back.smx list.smx
run_batch song.wav regions.regions.csv -e - 
expect_contains "region list read by its header" "$OUT" '"begin": 960000, "length": 144000, "type": "rgn"'
# Windows-1252 bytes and measures.beats.
printf 'Name,Start,Duration,Time Format,Type,Description\r\nCaf\xe9,0:01.500,0:00.000,decimal,Cue,\r\n' >old.csv
run_batch song.wav old.csv -e -
expect_contains "Windows-1252 marker list" "$OUT" '"begin": 72000, "length": 0, "type": "rgn", "encoding": "utf-8", "label": "Café"'
printf '#,Name,Start,End,Length,Color\nM1,a,0:01.000,,,\nM2,b,5.1.00,,,\n' >beats.csv
run_batch song.wav list.smx beats.csv -e after.smx
expect_contains "measures.beats refused naming the line" "$ERR" "line 3"
expect_contains "measures.beats refused" "$ERR" "measures and beats"

# ---- the DAW project file ----------------------------------------------------------
cat >project.rpp <<'RPP'
<REAPER_PROJECT 0.1 "7.0/linux" 1700000000
  MARKER 1 2.5 "First one" 0 0 1 R {1} 0
  MARKER 2 4 Region 1 0 1 R {2} 0
  MARKER 2 6.25 "" 1
  <TRACK
    <ITEM
      <SOURCE WAVE
        MARKER 7 1 take 0
      >
    >
  >
>
RPP
run_batch song.wav project.rpp -e -
expect_contains "project marker" "$OUT" '"begin": 120000, "length": 0, "type": "rgn", "encoding": "utf-8", "label": "First one"'
expect_contains "project region" "$OUT" '"begin": 192000, "length": 108000'
case "$OUT" in *take*) fail "a take marker was imported" ;; *) ok ;; esac

# ---- chapter exports ---------------------------------------------------------------
run_batch song.wav -r -e ch.ffmeta -e ch.vtt -e show.chapters.json -e ch.psc -e ch.mp4chaps -e ch.ogmchaps -e yt.description.txt
expect_eq "chapter exports rc" "$RC" 0
expect_eq "ffmetadata" "$(sed -n '1p;/START=960000/,+1p' ch.ffmeta)" "$(printf ';FFMETADATA1\nSTART=960000\nEND=1104000')"
expect_eq "mp4chaps" "$(cat ch.mp4chaps)" "$(printf '00:00:00.000 Intro\n00:00:10.000 Verse été\n00:00:20.000 Solo\n00:00:25.000 Outro')"
expect_eq "ogm" "$(sed -n 7,8p ch.ogmchaps)" "$(printf 'CHAPTER004=00:00:25.000\nCHAPTER004NAME=Outro')"
expect_eq "description" "$(cat yt.description.txt)" "$(printf '0:00 Intro\n0:10 Verse été\n0:20 Solo\n0:25 Outro')"
expect_contains "description warns of close chapters" "$OUT" "10 seconds apart"
expect_contains "podcast chapters" "$(tr -d ' \n' <show.chapters.json)" '{"startTime":20.0,"endTime":23.0,"title":"Solo"}'
expect_contains "podlove" "$(cat ch.psc)" '<psc:chapter start="00:00:25.000" title="Outro"/>'
if have node; then
  expect_eq "WebVTT strict parse" "$(node "$CHECK" vtt ch.vtt 2>&1)" "$(printf '00:00:00.000\t00:00:10.000\tIntro\n00:00:10.000\t00:00:20.000\tVerse été\n00:00:20.000\t00:00:23.000\tSolo\n00:00:25.000\t00:00:30.000\tOutro')"
else
  echo "skip: node not installed"
fi

if ! have ffmpeg || ! have ffprobe; then
  echo "skip: ffmpeg/ffprobe not installed"
  finish
fi
ffmpeg -v error -i song.wav -i ch.ffmeta -map_metadata 1 -map_chapters 1 -c:a aac out.m4a
expect_eq "ffmpeg takes the ffmetadata chapters" "$?" 0
# MP4 chapters have starts only (each ends where the next begins); ffprobe reads the
# ffmetadata file itself with its ends.
expect_eq "ffprobe shows them at their times" \
  "$(ffprobe -v error -show_chapters -of csv=p=0 -show_entries chapter=start_time:chapter_tags=title out.m4a)" \
  "$(printf '0.000000,Intro\n10.000000,Verse été\n20.000000,Solo\n25.000000,Outro')"
expect_eq "ffprobe reads the ffmetadata ends" \
  "$(ffprobe -v error -f ffmetadata -show_chapters -of csv=p=0 -show_entries chapter=start,end,start_time,end_time:chapter_tags=title ch.ffmeta)" \
  "$(printf '0,0.000000,480000,10.000000,Intro\n480000,10.000000,960000,20.000000,Verse été\n960000,20.000000,1104000,23.000000,Solo\n1200000,25.000000,1440000,30.000000,Outro')"

# ---- chapters into MP3 files made by ffmpeg and lame ---------------------------------
id3_size() {  # bytes of the ID3v2 tag at the file's start (0 without one)
  if [ "$(head -c 3 "$1")" != "ID3" ]; then echo 0; return; fi
  local b; b=($(od -An -tu1 -j6 -N4 "$1"))
  echo $(((b[0] << 21 | b[1] << 14 | b[2] << 7 | b[3]) + 10))
}
after_tag() { tail -c +$(($(id3_size "$1") + 1)) "$1" | sha256sum | cut -d' ' -f1; }
ffmpeg -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" -c:a libmp3lame -b:a 128k \
  -id3v2_version 3 -metadata title="My show" -metadata artist="Host" ff.mp3
mp3s=(ff.mp3)
if have lame; then
  lame --quiet -b 128 --tt "Lame show" --ta Host --add-id3v2 song.wav lame.mp3 && mp3s+=(lame.mp3)
else
  echo "skip: lame not installed"
fi
for mp3 in "${mp3s[@]}"; do
  audio_before="$(after_tag "$mp3")"
  run_batch song.wav -r -e "$mp3"
  expect_eq "$mp3: chapters written" "$RC" 0
  expect_eq "$mp3: audio bytes unchanged" "$(after_tag "$mp3")" "$audio_before"
  expect_eq "$mp3: ffprobe reads the chapters" \
    "$(ffprobe -v error -show_chapters -of csv=p=0 -show_entries chapter=start_time,end_time:chapter_tags=title "$mp3")" \
    "$(printf '0.000000,10.000000,Intro\n10.000000,20.000000,Verse été\n20.000000,23.000000,Solo\n25.000000,30.000000,Outro')"
  run_batch song.wav "$mp3" -e -
  expect_contains "$mp3: chapters read back" "$OUT" '"begin": 960000, "length": 144000, "type": "rgn", "encoding": "utf-8", "label": "Solo"'
  expect_contains "$mp3: last chapter a point" "$OUT" '"begin": 1200000, "length": 0'
done
expect_contains "other tags kept" "$(ffprobe -v error -show_entries format_tags=title,artist -of csv=p=0 ff.mp3)" "My show"
# More than one table of contents holds: refused, the file untouched.
{ printf '{"sampleRate": 1000, "cues": ['; for i in $(seq 0 255); do [ "$i" -gt 0 ] && printf ','; printf '{"begin": %d}' $((i * 100)); done; printf ']}'; } >many.json
before="$(sha256sum <ff.mp3)"
run_batch many.json -e ff.mp3
expect_eq "256 chapters refused" "$RC" 1
expect_contains "256 chapters refused with a message" "$ERR" "at most 255"
expect_eq "refused MP3 untouched" "$(sha256sum <ff.mp3)" "$before"
# A terminal program that loads TagLib from its module: without the module beside it, an
# MP3 command fails with the reason, and the file stays as it was.
if [ -e "$(dirname "$BATCH")/sonomarkrix-mp3-tags.so" ]; then
  mkdir alone && cp "$BATCH" alone/
  alone/sonomarkrix-batch song.wav -r -e ff.mp3 >/dev/null 2>alone.err </dev/null; RC=$?
  expect_eq "no module: the export fails" "$RC" 1
  expect_contains "no module: the reason" "$(cat alone.err)" "sonomarkrix-mp3-tags.so could not be loaded"
  expect_eq "no module: MP3 untouched" "$(sha256sum <ff.mp3)" "$before"
  alone/sonomarkrix-batch song.wav ff.mp3 -e - >/dev/null 2>alone.err </dev/null; RC=$?
  expect_eq "no module: the import fails" "$RC" 1
  expect_contains "no module: the import's reason" "$(cat alone.err)" "could not be loaded"
fi
finish
