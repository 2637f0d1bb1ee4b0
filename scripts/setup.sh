#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Quick when everything is already there.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
      qt6-base-dev libgl-dev portaudio19-dev libasound2-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth libsndfile1-dev cuetools unrtf valgrind strace util-linux)
# node and npm may come from elsewhere on the image; Debian's only when missing.
command -v npm >/dev/null 2>&1 || pkgs+=(nodejs npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# npm peer for the interoperability tests, kept inside the project tree.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -d "$root/tests/e2e/node_modules/wavefile" ]; then
  (cd "$root/tests/e2e" && npm install --no-audit --no-fund --silent) || echo "warning: npm install of wavefile failed; its interoperability tests will be skipped" >&2
fi
