#!/usr/bin/env bash
# "song.wav -r -t list.txt -x": the cue list of a WAV file read and saved as text,
# through the batch program and the window program alike.
. "$(dirname "$0")/lib.sh"
EXPECTED="$SMX_SOURCE/tests/e2e/expected/view_song.txt"

# text_chunk ID CUE TEXT: a labl or note record, zero-ended and padded to an even size.
text_chunk() {
  local id="$1" cue="$2" text="$3" len=$((${#3} + 5))
  printf '%s' "$id"; le32 "$len"; le32 "$cue"; printf '%s\0' "$text"
  [ $((len % 2)) -eq 1 ] && printf '\0'
  return 0
}
ltxt() { printf 'ltxt'; le32 20; le32 "$1"; le32 "$2"; printf '%s' "$3"; le16 0; le16 0; le16 0; le16 0; }
cue_point() { le32 "$1"; le32 "$2"; printf 'data'; le32 0; le32 0; le32 "$2"; }

# 16-bit stereo, 44100 Hz, 5 s; a cue point at 1 s and a 2.5 s range at 2 s.
make_song() {
  local frames=220500 data=$((220500 * 4))
  local adtl="$WORK/.adtl"
  {
    printf 'adtl'
    ltxt 1 0 'rgn '; ltxt 2 110250 'trak'
    text_chunk labl 1 Intro; text_chunk labl 2 Solo; text_chunk note 2 Guitar
  } >"$adtl"
  local adtlSize cueSize=$((4 + 2 * 24))
  adtlSize=$(stat -c %s "$adtl")
  {
    printf 'RIFF'; le32 $((4 + 24 + 8 + data + 8 + cueSize + 8 + adtlSize)); printf 'WAVEfmt '; le32 16
    le16 1; le16 2; le32 44100; le32 $((44100 * 4)); le16 4; le16 16
    printf 'data'; le32 "$data"; head -c "$data" /dev/zero
    printf 'cue '; le32 "$cueSize"; le32 2; cue_point 1 44100; cue_point 2 88200
    printf 'LIST'; le32 "$adtlSize"; cat "$adtl"
  } >"$1"
}

check_listing() {  # WHO: runs have left list.txt and list.rtf in $WORK/$WHO
  local dir="$WORK/$1"
  expect_same_file "$1 plain text" "$dir/list.txt" "$EXPECTED"
  if ! head -c 6 "$dir/list.rtf" | grep -q '{\\rtf1'; then fail "$1 rtf header"; else ok; fi
  if command -v unrtf >/dev/null; then
    # A real RTF reader must find the same words in the same order; its text mode
    # turns tabs into line breaks and folds spaces, so words are compared one a line.
    unrtf --text "$dir/list.rtf" 2>"$WORK/.unrtf" | grep -v '^###' | grep -v '^----*$' |
      tr -s ' \t\r\n' '\n\n\n\n' | sed '/^$/d' >"$dir/rtf.words"
    expect_eq "$1 unrtf errors" "$(cat "$WORK/.unrtf")" ""
    tr -s ' \t\r\n' '\n\n\n\n' <"$EXPECTED" | sed '/^$/d' >"$dir/want.words"
    if cmp -s "$dir/rtf.words" "$dir/want.words"; then ok; else
      fail "$1: words of the RTF differ"; diff "$dir/want.words" "$dir/rtf.words" | head -20 >&2
    fi
    # Font, size and colours of the view: Arial 10 pt, navy on the window colour.
    local html
    html="$(unrtf --html "$dir/list.rtf" 2>/dev/null)"
    expect_contains "$1 rtf font" "$html" '<font face="Arial">'
    expect_contains "$1 rtf colour" "$html" '<font color="#000080">'
    expect_contains "$1 rtf background" "$html" 'background:#ffffff'
    expect_eq "$1 rtf paragraphs" "$(grep -o '\\par[^a-z]' "$dir/list.rtf" | wc -l)" "$(wc -l <"$EXPECTED")"
  else
    echo "unrtf missing: RTF not read back" >&2
  fi
}

for who in batch gui; do
  if [ "$who" = gui ] && ! have_gui; then echo "window program not built: skipped" >&2; continue; fi
  mkdir -p "$WORK/$who"
  make_song "$WORK/$who/song.wav"
  cp "$WORK/$who/song.wav" "$WORK/$who/before.wav"
  for out in list.txt list.rtf; do
    if [ "$who" = batch ]; then run_batch "$WORK/$who/song.wav" -r -t "$out" -x
    else run_gui "$WORK/$who/song.wav" -r -t "$out" -x; fi
    expect_eq "$who $out status" "$RC" 0
    # Qt may note its platform set-up on stderr; an error box must not appear.
    if [ "$who" = batch ]; then expect_eq "$who $out stderr" "$ERR" ""
    else case "$ERR" in *rror*) fail "$who $out stderr: $ERR" ;; *) ok ;; esac; fi
  done
  check_listing "$who"
  cmp -s "$WORK/$who/song.wav" "$WORK/$who/before.wav" && ok || fail "$who changed the WAV file"
done

# A folder that does not exist: the error, and -x is not reached.
rm -f "$SONOMARKRIX_INI"
run_batch "$WORK/batch/song.wav" -r -t "$WORK/none/list.txt" -x
expect_eq "unwritable status" "$RC" 1
expect_contains "unwritable message" "$ERR" "$WORK/none/list.txt"
[ -e "$SONOMARKRIX_INI" ] && fail "-x processed after a failed -t" || ok
finish
