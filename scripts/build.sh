#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info).
#   build.sh              every target: the programs, the tests, fuzz replays, benchmarks
#   build.sh TARGET...    only those targets (and what they link)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
testing=()
if [ $# -eq 0 ]; then
  testing=(-DBUILD_TESTING=ON)
elif [ ! -f build/CMakeCache.txt ]; then
  # A first build of some targets only: the test packages may not be installed.
  testing=(-DBUILD_TESTING=OFF)
fi
# The flags live in CMakePresets.json.
cmake --preset default "${testing[@]}" >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build -j"$(nproc)"
else
  cmake --build build -j"$(nproc)" --target "$@"
fi
