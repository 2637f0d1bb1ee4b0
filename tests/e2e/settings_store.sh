#!/usr/bin/env bash
# The settings file as the programs leave it: every key at its default on a first run,
# presets renumbered without gaps, unreadable values replaced, autosave honoured.
. "$(dirname "$0")/lib.sh"
GOLDEN="$SMX_SOURCE/tests/e2e/expected/settings_defaults.ini"
# The window program writes the window's real place and size.
GEOMETRY='^(WindowPosLeft|WindowPosTop|WindowWidth|WindowHeight|WindowState|WaveformHeight)='

# section_names FILE: the section lines, one a line
section_names() { grep '^\[' "$1" | tr '\n' ' '; }

presets_file() {
  printf '[SETTINGS]\nSaveOnExit=1\n[DISPLAYFORMAT0]\nFormatName="First"\nFormatTime="%%h:%%m:%%s"\n'
  printf '[DISPLAYFORMAT5]\nFormatName="Second one"\nFormatHeaderEnabled=0\n'
}

check_program() {  # check_program NAME RUNNER
  local name="$1" run="$2"

  rm -f "$SONOMARKRIX_INI"
  $run -x
  expect_eq "$name: first run status" "$RC" 0
  if [ "$name" = batch ]; then
    expect_same_file "$name: defaults" "$SONOMARKRIX_INI" "$GOLDEN"
  else
    grep -Ev "$GEOMETRY" "$SONOMARKRIX_INI" >"$WORK/no-geometry.ini"
    grep -Ev "$GEOMETRY" "$GOLDEN" >"$WORK/golden-no-geometry.ini"
    expect_same_file "$name: defaults" "$WORK/no-geometry.ini" "$WORK/golden-no-geometry.ini"
    expect_eq "$name: geometry keys" "$(grep -Ec "$GEOMETRY" "$SONOMARKRIX_INI")" 6
  fi

  presets_file >"$SONOMARKRIX_INI"
  $run -x
  expect_eq "$name: presets run status" "$RC" 0
  expect_eq "$name: preset sections" "$(section_names "$SONOMARKRIX_INI")" "[SETTINGS] [DISPLAYFORMAT0] [DISPLAYFORMAT1] "
  expect_eq "$name: second preset" "$(sed -n '/^\[DISPLAYFORMAT1\]/,/^\[/p' "$SONOMARKRIX_INI" | grep -E '^(FormatName|FormatHeaderEnabled)=' | tr '\n' ' ')" \
    'FormatName="Second one" FormatHeaderEnabled=0 '
  expect_contains "$name: first preset time" "$(cat "$SONOMARKRIX_INI")" 'FormatTime="%h:%m:%s"'

  # Unreadable values come back as defaults; keys the program does not know stay.
  printf '[SETTINGS]\nMaxCues=lots\nCueTimesUnit=hours\nFontSize=99999999999\nFutureOption=7\n' >"$SONOMARKRIX_INI"
  $run -x
  local saved; saved="$(cat "$SONOMARKRIX_INI")"
  expect_contains "$name: MaxCues repaired" "$saved" $'\nMaxCues=1000\n'
  expect_contains "$name: unit repaired" "$saved" $'\nCueTimesUnit=Milliseconds\n'
  expect_contains "$name: font size repaired" "$saved" $'\nFontSize=10\n'
  expect_contains "$name: unknown key kept" "$saved" $'\nFutureOption=7\n'

  # Without autosave the file is left as it was.
  printf '[SETTINGS]\r\nSaveOnExit=0\r\nMaxCues=5\r\n' >"$SONOMARKRIX_INI"
  cp "$SONOMARKRIX_INI" "$WORK/before.ini"
  $run -x
  expect_same_file "$name: no autosave" "$SONOMARKRIX_INI" "$WORK/before.ini"
}

check_program batch run_batch
if have_gui && [ "${SMX_CORE_ONLY:-0}" != 1 ]; then
  check_program window run_gui
fi
finish
