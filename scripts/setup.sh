#!/usr/bin/env bash
# Installs the Debian packages the project needs. Quick when everything is already there.
#   setup.sh              everything: the programs, the tests, the peers and the tools
#   setup.sh --programs   only what building and running the two programs needs
#   setup.sh --package    that, and what building their Debian package needs
set -euo pipefail
programs_only=0
pkgs=(cmake ninja-build g++ ccache pkg-config
      qt6-base-dev libgl-dev portaudio19-dev libasound2-dev libflac-dev libogg-dev
      libtag1-dev nlohmann-json3-dev libebur128-dev libdiscid-dev)
case "${1:-}" in
  --programs) programs_only=1 ;;
  --package) programs_only=1; pkgs+=(dpkg-dev) ;;
  "") ;;
  *) echo "usage: $0 [--programs | --package]" >&2; exit 2 ;;
esac
if [ "$programs_only" -eq 0 ]; then
  pkgs+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
         xvfb xauth libsndfile1-dev flac sox cuetools unrtf valgrind strace util-linux
         dpkg-dev desktop-file-utils appstream libxml2-utils shared-mime-info man-db
         ffmpeg lame fonts-dejavu-core)
  # node and npm may come from elsewhere on the image; Debian's only when missing.
  command -v npm >/dev/null 2>&1 || pkgs+=(nodejs npm)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ "$programs_only" -eq 1 ] && exit 0
# npm peers for the interoperability tests (wavefile, ajv), kept inside the project tree.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$root/tests/e2e/node_modules/wavefile" ] || [ ! -d "$root/tests/e2e/node_modules/ajv" ]; then
  (cd "$root/tests/e2e" && npm install --no-audit --no-fund --silent) || echo "warning: npm install of the test peers failed; their interoperability tests will be skipped" >&2
fi
