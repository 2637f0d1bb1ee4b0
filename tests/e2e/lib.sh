# Shared by the end-to-end tests: a temporary folder with its own settings file,
# the built programs, and small assertions. Source it first thing.
set -u
: "${SMX_BUILD:?SMX_BUILD must name the build folder}"
BATCH="$SMX_BUILD/sonomarkrix-batch"
GUI="$SMX_BUILD/sonomarkrix"
TOOLS="$SMX_BUILD/e2e-tools"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/smx-e2e-XXXXXX")"
export SONOMARKRIX_INI="$WORK/sonomark.ini"
# Recovery copies and waveform pictures of the window program, never the user's.
export XDG_STATE_HOME="$WORK/state"
export XDG_CACHE_HOME="$WORK/cache"
export QT_QPA_PLATFORM=offscreen
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
CHECKS=0

fail() { echo "FAIL: $*" >&2; FAILURES=$((FAILURES + 1)); }
ok() { CHECKS=$((CHECKS + 1)); }
# expect_eq WHAT ACTUAL EXPECTED
expect_eq() { if [ "$2" == "$3" ]; then ok; else fail "$1: got [$2], want [$3]"; fi; }
# expect_contains WHAT HAYSTACK NEEDLE
expect_contains() { case "$2" in *"$3"*) ok ;; *) fail "$1: [$2] lacks [$3]" ;; esac; }
# expect_same_file WHAT ACTUAL EXPECTED: byte for byte; keeps ACTUAL beside as .actual on mismatch
expect_same_file() {
  if cmp -s "$2" "$3"; then ok; else
    fail "$1: $2 differs from $3"; cp "$2" "$3.actual" 2>/dev/null || true
    diff <(od -c "$3") <(od -c "$2") | head -20 >&2
  fi
}
# run_batch ARGS...: sets OUT, ERR, RC
run_batch() {
  OUT="$WORK/.out"; ERR="$WORK/.err"
  "$BATCH" "$@" >"$OUT" 2>"$ERR" </dev/null; RC=$?
  OUT="$(cat "$OUT")"; ERR="$(cat "$ERR")"
}
# run_gui ARGS...: the window program offscreen, ended by -x in ARGS; sets RC, ERR
run_gui() {
  ERR="$WORK/.err"
  timeout 60 "$GUI" "$@" >/dev/null 2>"$ERR" </dev/null; RC=$?
  ERR="$(cat "$ERR")"
}
have_gui() { [ -x "$GUI" ]; }
# Skips the test (77) unless the batch program is built and strace can kill it at a call.
require_kill_injection() {
  [ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
  command -v strace >/dev/null || { echo "no strace"; exit 77; }
  strace -qq -o /dev/null -e trace=write -e inject=write:signal=KILL:when=1000 true 2>/dev/null ||
    { echo "strace cannot inject here"; exit 77; }
}
finish() {
  echo "$CHECKS passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
  exit $?
}

# le32 N: four little-endian bytes; le16 N: two
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
# make_wav FILE FRAMES [RATE]: a 16-bit stereo PCM file of silence without cues
make_wav() {
  local file="$1" frames="$2" rate="${3:-44100}"
  local data=$((frames * 4))
  {
    printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16
    le16 1; le16 2; le32 "$rate"; le32 $((rate * 4)); le16 4; le16 16
    printf 'data'; le32 "$data"
    head -c "$data" /dev/zero
  } >"$file"
}
# noise_wav FILE FRAMES: 16-bit stereo PCM at 44100 Hz with random samples, no cues
noise_wav() {
  local data=$(($2 * 4))
  {
    printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16
    le16 1; le16 2; le32 44100; le32 176400; le16 4; le16 16
    printf 'data'; le32 "$data"
    head -c "$data" /dev/urandom
  } >"$1"
}
# audio_hash FILE FRAMES [HEADER]: hash of the sample bytes of a noise_wav file (16-bit
# stereo samples behind HEADER bytes, 44 by default)
audio_hash() { tail -c +$((${3:-44} + 1)) "$1" | head -c $(($2 * 4)) | sha256sum | cut -d' ' -f1; }
