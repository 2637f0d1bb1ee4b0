#!/usr/bin/env bash
# The layers of the source tree, checked on its #include lines:
#  1. base/ includes only the standard library and base/; ports/ only base/ and ports/.
#  2. Pure core code (every folder of core/ but app/ and commands/) includes neither
#     app/ nor commands/.
#  4. Pure subsystems depend downwards only: base, ports < cues, settings < riff <
#     formats, view, audio_scan < edit, player, split.
#  5. app/ includes no commands/ header; a command includes another subsystem's command
#     header only from dispatch or the shared helpers (commands/command_helpers.*).
#     Every file of commands/ is listed below with the subsystem it serves.
#  8. gui/common/ includes no other gui folder; the other gui folders include only
#     themselves and gui/common/ (gui/app/ puts them together), and nothing of audio/
#     (the composition root hands the device over as the WaveOut port); audio/ includes
#     only ports/ and base/.
#  9. Formats live in formats/: a row of the format table (`const ExchangeFormat`) is
#     defined only there, and the header of a format's own file pair (the one declaring
#     its row) is included elsewhere only by commands/import_export.cpp; the rest reach
#     the formats through format_table.h and exchange_format.h.
# 10. The waveform strip (gui/wave/) draws what it is handed: of audio_scan/ it includes
#     only the summary's type (audio_scan/peak_summary.h); the scan is the document's.
set -u
src="${SMX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}/src"
cd "$src" || exit 1

level() {
  case "$1" in
    base|ports) echo 0 ;; cues|settings) echo 1 ;; riff) echo 2 ;;
    formats|view|audio_scan) echo 3 ;; edit|player|split) echo 4 ;; *) echo 9 ;;
  esac
}

# The subsystem a command file serves. Dispatch may include any command header, the
# shared helpers may include any and be included by every command.
command_subsystem() {
  case "$1" in
    dispatch|command_table) echo dispatch ;;
    command_helpers) echo shared ;;
    wav_cues|wav_cues_edited|wav_check_run|file_info) echo riff ;;
    import_export|exchange|exchange_steps|burn|cd_disc) echo formats ;;
    measure_loudness) echo audio_scan ;;
    define_display_format|view_output) echo view ;;
    editing|find_tracks|snapping) echo edit ;;
    split_files) echo split ;;
    playback) echo player ;;
    help|preferences) echo settings ;;
    *) echo unknown ;;
  esac
}

# The headers that declare a row of the format table.
row_headers="$(grep -l 'extern const ExchangeFormat' core/formats/*.h 2>/dev/null | sed 's|^core/||')"

violations() {
  local file dir name inc top
  grep -rlE '^const ExchangeFormat [A-Za-z]+' core gui audio batch 2>/dev/null | grep -v '^core/formats/' |
    sed 's/$/ defines a format row outside formats\//; s/^/9: /'
  find core gui audio batch \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | grep -v '^core/formats/' |
    grep -vx 'core/commands/import_export.cpp' | sort | while IFS= read -r file; do
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | while IFS= read -r inc; do
      if printf '%s\n' "$row_headers" | grep -qx "$inc"; then
        echo "9: $file includes $inc (a format is reached through formats/format_table.h)"
      fi
    done
  done
  find core gui audio \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort | while IFS= read -r file; do
    dir="${file#core/}"; dir="${dir%%/*}"
    name="$(basename "$file")"
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | while IFS= read -r inc; do
      top="${inc%%/*}"
      case "$file" in
        core/base/*) [ "$top" = base ] || [ "$inc" = "$top" ] || echo "1: $file includes $inc" ;;
        core/ports/*) case "$top" in base|ports) ;; *) echo "1: $file includes $inc" ;; esac ;;
        core/app/*) case "$top" in commands) echo "5: $file includes $inc" ;; esac ;;
        core/commands/*)
          [ "$top" = commands ] || continue
          own="$(command_subsystem "${name%.*}")"
          other="$(basename "$inc")"; other="$(command_subsystem "${other%.*}")"
          if [ "$own" = unknown ]; then
            echo "5: $file serves no subsystem named in include_rules.sh"
          elif [ "$other" = unknown ]; then
            echo "5: $file includes $inc, which serves no subsystem named in include_rules.sh"
          elif [ "$own" != dispatch ] && [ "$own" != shared ] && [ "$other" != shared ] && [ "$other" != "$own" ]; then
            echo "5: $file includes $inc"
          fi
          ;;
        core/*)
          case "$inc" in app/*|commands/*) echo "2: $file includes $inc"; continue ;; esac
          [ "$inc" = "$top" ] && continue  # a file of its own folder, named without it
          if [ "$top" != "$dir" ] && [ "$(level "$top")" -ge "$(level "$dir")" ]; then
            echo "4: $file includes $inc"
          fi
          ;;
        gui/common/*) case "$inc" in gui/common/*) ;; gui/*) echo "8: $file includes $inc" ;; esac ;;
        gui/wave/*)
          case "$inc" in audio_scan/peak_summary.h) ;; audio_scan/*) echo "10: $file includes $inc" ;; esac
          case "$inc" in gui/common/*|gui/wave/*) ;; gui/*) echo "8: $file includes $inc" ;; esac
          ;;
        gui/app/*) ;;
        gui/*)
          case "$top" in audio) echo "8: $file includes $inc (the device is the composition root's)" ;; esac
          own="${file#gui/}"; own="gui/${own%%/*}/"
          case "$inc" in gui/common/*|"$own"*) ;; gui/*) echo "8: $file includes $inc" ;; esac
          ;;
        audio/*) case "$top" in ports|base|audio) ;; *) [ "$inc" = "$top" ] || echo "8: $file includes $inc" ;; esac ;;
      esac
    done
  done
}

found="$(violations)"
if [ -n "$found" ]; then
  echo "Include rules broken (rule: file includes header):"
  echo "$found"
  echo "0 passed, $(echo "$found" | wc -l) failed"
  exit 1
fi
echo "1 passed, 0 failed"
