#!/usr/bin/env bash
# Installs what the programs need, builds the two programs (not the tests) and starts
# the window program with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --programs
"$root/scripts/build.sh" sonomarkrix sonomarkrix-batch
exec "$root/build/sonomarkrix" "$@"
