#!/usr/bin/env bash
# The layers of the source tree, checked on its #include lines:
#  1. base/ includes only the standard library and base/; ports/ only base/ and ports/.
#  2. Pure core code (a file of cues, settings, riff, formats, view, edit or player not
#     named *_commands) includes neither app/ nor a *_commands header.
#  4. Pure subsystems depend downwards only: base, ports < cues, settings < riff <
#     formats, view, audio_scan < edit, player.
#  5. app/app.* includes no *_commands header.
#  8. gui/common/ includes no other gui folder; the other gui folders include only
#     themselves and gui/common/ (gui/app/ puts them together); audio/ includes only
#     ports/ and base/.
set -u
src="${SMX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}/src"
cd "$src" || exit 1

level() {
  case "$1" in
    base|ports) echo 0 ;; cues|settings) echo 1 ;; riff) echo 2 ;;
    formats|view|audio_scan) echo 3 ;; edit|player) echo 4 ;; *) echo 9 ;;
  esac
}

violations() {
  local file dir name inc top
  find core gui audio \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort | while IFS= read -r file; do
    dir="${file#core/}"; dir="${dir%%/*}"
    name="$(basename "$file")"
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | while IFS= read -r inc; do
      top="${inc%%/*}"
      case "$file" in
        core/base/*) [ "$top" = base ] || [ "$inc" = "$top" ] || echo "1: $file includes $inc" ;;
        core/ports/*) case "$top" in base|ports) ;; *) echo "1: $file includes $inc" ;; esac ;;
        core/app/app.*) case "$inc" in *_commands.h) echo "5: $file includes $inc" ;; esac ;;
        core/app/*) ;;
        core/*)
          case "$name" in *_commands.*) continue ;; esac
          case "$inc" in app/*|*_commands.h) echo "2: $file includes $inc"; continue ;; esac
          [ "$inc" = "$top" ] && continue  # a file of its own folder, named without it
          if [ "$top" != "$dir" ] && [ "$(level "$top")" -ge "$(level "$dir")" ]; then
            echo "4: $file includes $inc"
          fi
          ;;
        gui/common/*) case "$inc" in gui/common/*) ;; gui/*) echo "8: $file includes $inc" ;; esac ;;
        gui/app/*) ;;
        gui/*)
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
