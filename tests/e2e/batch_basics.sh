#!/usr/bin/env bash
# The batch program's own surface: version, help, usage errors, exit statuses, no display.
. "$(dirname "$0")/lib.sh"

run_batch --version
expect_eq "--version status" "$RC" 0
expect_eq "--version text" "$OUT" "Sonomarkrix 1.8.5"

run_batch --help
expect_eq "--help status" "$RC" 0
expect_contains "--help lists -t" "$OUT" "-t FILE"

run_batch --frobnicate
expect_eq "unknown option status" "$RC" 2
expect_contains "unknown option message" "$ERR" "unknown option '--frobnicate'"

# Only recognised in first place: later it is an unknown switch, reported (and -r before
# it, with no WAV file selected, is an error already).
run_batch -r --version
expect_eq "late --version status" "$RC" 1
expect_eq "late --version prints nothing" "$OUT" ""

# A run without -x saves nothing; with -x the settings file appears.
run_batch
expect_eq "empty run status" "$RC" 0
[ -e "$SONOMARKRIX_INI" ] && fail "a run without -x wrote the settings file" || ok
run_batch -x
expect_eq "-x status" "$RC" 0
[ -s "$SONOMARKRIX_INI" ] && ok || fail "-x did not save the settings"

# -q with an empty list does nothing and is no error.
run_batch -q -x
expect_eq "-q on empty list" "$RC" 0

# A failed text save: the error on stderr, exit 1, the rest (-x) not processed.
rm -f "$SONOMARKRIX_INI"
run_batch -t "$WORK/no/such/folder/list.txt" -x
expect_eq "failed -t status" "$RC" 1
expect_contains "failed -t message" "$ERR" "Error: "
[ -e "$SONOMARKRIX_INI" ] && fail "settings saved after a failed -t" || ok

# -t before anything was rendered saves the welcome text.
run_batch -t "$WORK/welcome.txt"
expect_eq "welcome -t status" "$RC" 0
[ -s "$WORK/welcome.txt" ] && ok || fail "welcome text not saved"

# Selecting a file: the status line on stdout.
printf 'not a wav' > "$WORK/Artist - Album.wav"
run_batch "$WORK/Artist - Album.wav"
expect_eq "select status" "$RC" 0
expect_eq "select message" "$OUT" "Audio file 'Artist - Album.wav' has been selected"

# The window program without a display says so and ends with 2.
if have_gui; then
  ERRF="$WORK/.guierr"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 30 "$GUI" -x 2>"$ERRF" >/dev/null </dev/null
  expect_eq "no display status" "$?" 2
  expect_contains "no display message" "$(cat "$ERRF")" "sonomarkrix-batch"
  expect_eq "no display message is one line" "$(wc -l <"$ERRF")" 1
  # A display that cannot be reached: Qt's own abort is replaced the same way.
  env -u WAYLAND_DISPLAY DISPLAY=:97 QT_QPA_PLATFORM=xcb timeout 30 "$GUI" -x 2>"$ERRF" >/dev/null </dev/null
  expect_eq "unreachable display status" "$?" 2
  expect_eq "unreachable display message is one line" "$(wc -l <"$ERRF")" 1
  # --version needs no display either.
  OUT="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= timeout 30 "$GUI" --version 2>"$ERRF" </dev/null)"
  expect_eq "window --version status" "$?" 0
  expect_eq "window --version text" "$OUT" "Sonomarkrix 1.8.5"
fi
finish
