#!/usr/bin/env bash
# Sizes that keep the source readable: no .cpp file in src/ over 600 lines, no function
# over 100 lines. A function is counted from its opening brace alone on a line at the
# left margin to the closing one there (the house style of every definition outside a
# class body); lambdas and members defined in a class count with their function.
set -u
src="${SMX_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}/src"
cd "$src" || exit 1
max_file=600
max_function=100

found="$(
  find . -name '*.cpp' | sort | while IFS= read -r file; do
    file="${file#./}"
    lines=$(wc -l < "$file")
    [ "$lines" -gt "$max_file" ] && echo "$file: $lines lines (at most $max_file)"
  done
  find . \( -name '*.cpp' -o -name '*.h' \) | sort | while IFS= read -r file; do
    awk -v file="${file#./}" -v max="$max_function" '
      /^\{[[:space:]]*$/ { start = NR; name = sig }
      /^\}/ && start { n = NR - start - 1; if (n > max) printf "%s:%d: %s: %d lines (at most %d)\n", file, start, name, n, max; start = 0 }
      /^[^[:space:]{}#\/]/ { sig = $0 }
    ' "$file"
  done
)"
if [ -n "$found" ]; then
  echo "Too long:"
  echo "$found"
  echo "0 passed, $(echo "$found" | wc -l) failed"
  exit 1
fi
echo "1 passed, 0 failed"
