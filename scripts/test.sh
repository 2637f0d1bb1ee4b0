#!/usr/bin/env bash
# Installs what is missing, builds, runs every test; then the core tests once more
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
ctest --preset default -j"$(nproc)"
cmake --preset asan >/dev/null
cmake --build build-asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"
