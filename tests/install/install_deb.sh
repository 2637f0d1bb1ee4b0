#!/usr/bin/env bash
# Builds the Debian package with CPack and unpacks it into a throwaway root: it holds
# exactly what `cmake --install` puts under /usr, owned by root, with dependencies
# computed from the shared libraries, and its batch program runs from there.
source "$SMX_SOURCE/tests/e2e/lib.sh"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing (dpkg-dev)"; exit 77; }
done
[ "${SMX_CORE_ONLY:-0}" = 1 ] && { echo "skipped: the package is built with the window program"; exit 77; }

cpack -G DEB --config "$SMX_BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack -G DEB"; finish; }
debs=("$WORK"/pkg/*.deb)
expect_eq "one package" "${#debs[@]}" 1
deb="${debs[0]}"
expect_contains "package file name" "$(basename "$deb")" "sonomarkrix_"

# Control fields: the dependencies come from dpkg-shlibdeps, with versions.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libportaudio2 libasound2; do
  expect_contains "Depends" "$depends" "$lib ("
done
expect_eq "Package" "$(dpkg-deb -f "$deb" Package)" sonomarkrix
expect_eq "Section" "$(dpkg-deb -f "$deb" Section)" sound
expect_eq "Architecture" "$(dpkg-deb -f "$deb" Architecture)" "$(dpkg --print-architecture)"
expect_contains "Version" "$(dpkg-deb -f "$deb" Version)" \
  "$("$SMX_BUILD/sonomarkrix-batch" --version | sed 's/^Sonomarkrix //')"

# The files: the same list as an install under /usr, everything owned by root.
DESTDIR="$WORK/root" cmake --install "$SMX_BUILD" --prefix /usr >/dev/null 2>&1 || fail "cmake --install"
dpkg-deb -x "$deb" "$WORK/x" || fail "dpkg-deb -x"
(cd "$WORK/root" && find . -type f | sort) >"$WORK/installed.list"
(cd "$WORK/x" && find . -type f | sort) >"$WORK/packaged.list"
if diff "$WORK/installed.list" "$WORK/packaged.list" >&2; then ok; else fail "package and install list differ"; fi
expect_eq "non-root owners" "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"' | head -3)" ""
expect_contains "programs in /usr/bin" "$(cat "$WORK/packaged.list")" "./usr/bin/sonomarkrix-batch"

run_packaged="$WORK/x/usr/bin/sonomarkrix-batch"
out="$("$run_packaged" --version)"; rc=$?
expect_eq "unpacked --version" "$rc:$out" "0:$("$SMX_BUILD/sonomarkrix-batch" --version)"
# A terminal program that loads TagLib: the module is packaged, TagLib is a dependency,
# and the unpacked program finds the module (a file that is no MP3 is refused as such).
if [ -e "$SMX_BUILD/sonomarkrix-mp3-tags.so" ]; then
  expect_contains "module packaged" "$(cat "$WORK/packaged.list")" "/sonomarkrix/sonomarkrix-mp3-tags.so"
  expect_contains "Depends" "$depends" "libtag1v5 ("
  printf 'no audio' >"$WORK/x.mp3"
  SONOMARKRIX_INI="$WORK/p.ini" "$run_packaged" "$WORK/x.mp3" -x >/dev/null 2>"$WORK/p.err"
  expect_contains "unpacked program loads its module" "$(cat "$WORK/p.err")" "no MP3 file"
fi
finish
