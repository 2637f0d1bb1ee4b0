#!/usr/bin/env bash
# Builds the Debian package of the two programs: build/sonomarkrix_<version>_<arch>.deb.
# Install it with `sudo apt-get install ./build/sonomarkrix_*.deb`, remove it with
# `sudo apt-get remove sonomarkrix`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --package
"$root/scripts/build.sh" sonomarkrix sonomarkrix-batch
cd "$root/build"
cpack -G DEB
