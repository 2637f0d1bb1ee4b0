#!/usr/bin/env bash
# "-d NAME" picks a display format preset from the settings file, by its exact name,
# in the batch program and the window program alike; the external application slots
# and the presets come back unchanged from an autosave.
. "$(dirname "$0")/lib.sh"

settings_file() {
  printf '[SETTINGS]\nSaveOnExit=1\nExternalApplicationPath1=/opt/My Editor/edit\n'
  printf 'ExternalApplicationArgs1="--open \\"%%s\\""\nExternalApplicationName0=Last slot\nExternalApplicationDefault=9\n'
  printf '[DISPLAYFORMAT2]\nFormatName=Bare\nFormatPoints=P %%cue\nFormatRanges=R %%cue\n'
  printf 'FormatHeaderEnabled=0\nFormatSummaryEnabled=0\n'
  printf '[DISPLAYFORMAT7]\nFormatName=Counted\nFormatHeaderEnabled=0\nFormatSummary=%%cues cues\n'
}

make_wav "$WORK/a song.wav" 44100
printf '[Sonomarkrix]\nVersion=1.8.5\nSamplesPerSecond=44100\n\n[Cue 1]\nSampleOffset=0\nNumberOfSamples=0\nLabel="One"\n\n[Cue 2]\nSampleOffset=100\nNumberOfSamples=50\nLabel="Two"\n' >"$WORK/cues.smx"

check_program() {  # check_program NAME RUNNER
  local name="$1" run="$2"
  settings_file >"$SONOMARKRIX_INI"
  rm -f "$WORK/bare.txt" "$WORK/counted.txt" "$WORK/wrong.txt"
  $run "$WORK/a song.wav" cues.smx -d Bare -t bare.txt -d counted -t wrong.txt -d Counted -t counted.txt -x
  expect_eq "$name: status" "$RC" 0
  expect_eq "$name: bare preset" "$(tr -d '\r' <"$WORK/bare.txt")" $'P 1\nR 2'
  # A name in another letter case selects nothing: the previous format stays.
  expect_same_file "$name: wrong case" "$WORK/wrong.txt" "$WORK/bare.txt"
  expect_contains "$name: counted preset" "$(cat "$WORK/counted.txt")" "2 cues"

  local saved; saved="$(cat "$SONOMARKRIX_INI")"
  expect_contains "$name: slot 1 path" "$saved" $'\nExternalApplicationPath1=/opt/My Editor/edit\n'
  expect_contains "$name: slot 1 args" "$saved" $'\nExternalApplicationArgs1="--open \\"%s\\""\n'
  expect_contains "$name: slot 0 name" "$saved" $'\nExternalApplicationName0=Last slot\n'
  expect_contains "$name: default slot" "$saved" $'\nExternalApplicationDefault=9\n'
  expect_eq "$name: presets renumbered" "$(grep -A1 '^\[DISPLAYFORMAT' "$SONOMARKRIX_INI" | grep -c '^FormatName=')" 2
  expect_contains "$name: first preset" "$(sed -n '/^\[DISPLAYFORMAT0\]/,/^\[/p' "$SONOMARKRIX_INI")" 'FormatName="Bare"'
}

check_program batch run_batch
if have_gui && [ "${SMX_CORE_ONLY:-0}" != 1 ]; then
  check_program window run_gui
fi
finish
