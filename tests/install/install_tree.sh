#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the tree as a desktop and a
# user meet it: validators on every integration file, icons at every size, man pages
# without warnings, and the installed programs run from a moved copy of the tree, with
# the build folder out of sight and the settings in the user's configuration folder.
source "$SMX_SOURCE/tests/e2e/lib.sh"
unset SONOMARKRIX_INI XDG_CONFIG_HOME
ID=org.example.sonomarkrix
ROOT="$WORK/root"
DESTDIR="$ROOT" cmake --install "$SMX_BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; fail "cmake --install"; finish; }
U="$ROOT/usr"
window=1
[ "${SMX_CORE_ONLY:-0}" = 1 ] && window=0

# -- the file list --------------------------------------------------------------------
want=(bin/sonomarkrix-batch share/doc/sonomarkrix/manual.html share/doc/sonomarkrix/manual.css
      share/man/man1/sonomarkrix-batch.1.gz share/mime/packages/$ID.xml)
if [ $window = 1 ]; then
  want+=(bin/sonomarkrix share/man/man1/sonomarkrix.1.gz share/applications/$ID.desktop
         share/metainfo/$ID.metainfo.xml share/icons/hicolor/scalable/apps/$ID.svg)
  for size in 16 22 24 32 48 64 128 256; do
    want+=(share/icons/hicolor/${size}x$size/apps/$ID.png)
  done
fi
for f in "${want[@]}"; do
  if [ -s "$U/$f" ]; then ok; else fail "not installed: $f"; fi
done
for f in bin/sonomarkrix-batch bin/sonomarkrix; do
  [ -e "$U/$f" ] || continue
  if [ -x "$U/$f" ]; then ok; else fail "$f is not executable"; fi
done
# Nothing beside the programs but the programs.
expect_eq "files in bin" "$(ls "$U/bin" | tr '\n' ' ')" \
  "$([ $window = 1 ] && echo -n 'sonomarkrix ')sonomarkrix-batch "

# -- icons: each PNG has the size its folder names --------------------------------------
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for png in "$U"/share/icons/hicolor/*x*/apps/$ID.png; do
  [ -e "$png" ] || continue
  dir="$(basename "$(dirname "$(dirname "$png")")")"
  expect_eq "icon size in $dir" "$(png_size "$png")" "$dir"
  expect_eq "$dir is a PNG" "$(head -c 8 "$png" | od -An -c | tr -d ' ')" '211PNG\r\n032\n'
done
if [ $window = 1 ]; then
  xmllint --noout "$U/share/icons/hicolor/scalable/apps/$ID.svg" && ok || fail "icon SVG is not well-formed"
fi

# -- desktop entry, AppStream metadata, MIME package ------------------------------------
# expect_in FILE TEXT...: FILE holds every TEXT
expect_in() {
  local file="$1" text; text="$(cat "$file")"; shift
  for needle in "$@"; do expect_contains "$(basename "$file")" "$text" "$needle"; done
}
if [ $window = 1 ]; then
  desktop="$U/share/applications/$ID.desktop"
  out="$(desktop-file-validate "$desktop" 2>&1)" && [ -z "$out" ] && ok || fail "desktop-file-validate: $out"
  expect_in "$desktop" "Exec=sonomarkrix --open %F" "Icon=$ID" "Categories=AudioVideo;Audio;" \
    "MimeType=application/x-sonomarkrix-cue-list;audio/x-wav;"
  meta="$U/share/metainfo/$ID.metainfo.xml"
  if command -v appstreamcli >/dev/null; then
    out="$(appstreamcli validate --no-net --pedantic "$meta" 2>&1)" && ok || fail "appstreamcli validate: $out"
  else
    out="$(appstream-util validate-relax --nonet "$meta" 2>&1)" && ok || fail "appstream-util: $out"
  fi
  expect_in "$meta" "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "<content_rating" \
    "<screenshot " "<mediatype>application/x-sonomarkrix-cue-list</mediatype>"
fi
mime="$U/share/mime/packages/$ID.xml"
xmllint --noout "$mime" && ok || fail "xmllint on the MIME package"
# The MIME database built from the package alone: the glob and the magic are in it.
mkdir -p "$WORK/mime/packages" && cp "$mime" "$WORK/mime/packages/"
out="$(XDG_DATA_HOME="$WORK" update-mime-database "$WORK/mime" 2>&1)" && [ -z "$out" ] && ok || fail "update-mime-database: $out"
expect_contains "mime globs" "$(cat "$WORK/mime/globs2" 2>/dev/null)" "application/x-sonomarkrix-cue-list:*.smx"
expect_contains "mime magic" "$(tr -c '[:print:]' '\n' <"$WORK/mime/magic" 2>/dev/null)" "[Sonomarkrix]"

# -- man pages --------------------------------------------------------------------------
version="$("$SMX_BUILD/sonomarkrix-batch" --version)"
for page in "$U"/share/man/man1/*.1.gz; do
  name="$(basename "$page" .gz)"
  # Compressed without the build's name or time, so the package is reproducible.
  expect_eq "$name.gz header" "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" "0000000000"
  out="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >"$WORK/$name.txt")"
  expect_eq "man warnings of $name" "$out" ""
  text="$(cat "$WORK/$name.txt")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    expect_contains "$name has $section" "$text" "$section"$'\n'
  done
  expect_contains "$name: version" "$(zcat "$page" | head -1)" "\"$version\""
done
# Every switch of --help is in the batch program's man page.
batch_man="$(cat "$WORK/sonomarkrix-batch.1.txt" 2>/dev/null)"
for switch in $("$SMX_BUILD/sonomarkrix-batch" --help | grep -oE '^  -[a-z]|--[a-z]+' | tr -d ' ' | sort -u); do
  expect_contains "man page documents $switch" "$batch_man" "       $switch"
done
if [ $window = 1 ]; then
  expect_in "$meta" "<release version=\"${version#Sonomarkrix }\""
fi

# -- the installed programs, from a moved tree, without the build folder -----------------
cp -a "$U" "$WORK/moved"
M="$WORK/moved"
export HOME="$WORK/home"
mkdir -p "$HOME"
# A private mount namespace hides the build and source folders from the programs.
hide=()
if unshare -rm true 2>/dev/null; then
  hide=(unshare -rm sh -c 'mount -t tmpfs none "$0" && mount -t tmpfs none "$1" && shift && exec "$@"' \
        "$SMX_BUILD" "$SMX_SOURCE")
else
  echo "note: no mount namespace here; the build folder stays visible" >&2
fi
run_installed() {
  "${hide[@]}" "$@" >"$WORK/.out" 2>"$WORK/.err" </dev/null; RC=$?
  OUT="$(cat "$WORK/.out")"; ERR="$(cat "$WORK/.err")"
}
run_installed "$M/bin/sonomarkrix-batch" --version
expect_eq "installed --version" "$RC:$OUT" "0:$version"
run_installed "$M/bin/sonomarkrix-batch" --help
expect_eq "installed --help status" "$RC" 0
expect_contains "installed --help" "$OUT" "Usage: sonomarkrix-batch"
if [ ${#hide[@]} -gt 0 ]; then
  run_installed test -e "$SMX_BUILD/sonomarkrix-batch"
  expect_eq "build folder hidden" "$RC" 1
fi

# The settings go to the configuration folder, never beside the installed programs
# (this test may run as root, who could write there).
make_wav "$WORK/song.wav" 100
run_installed "$M/bin/sonomarkrix-batch" "$WORK/song.wav" -x
expect_eq "installed batch run: $ERR" "$RC" 0
if [ -f "$HOME/.config/sonomarkrix/sonomark.ini" ]; then ok; else fail "no settings in ~/.config/sonomarkrix"; fi
# A terminal program that loads TagLib finds its module in the moved tree: a file that is
# no MP3 is read by TagLib and refused as such.
module="$(find "$M" -name sonomarkrix-mp3-tags.so | head -n 1)"
if [ -n "$module" ]; then
  printf 'no audio here' >"$WORK/x.mp3"
  run_installed "$M/bin/sonomarkrix-batch" "$WORK/song.wav" "$WORK/x.mp3" -x
  expect_contains "installed module loaded" "$ERR" "no MP3 file"
fi
if [ $window = 1 ]; then
  rm -rf "$HOME/.config"
  QT_QPA_PLATFORM=offscreen run_installed timeout 60 "$M/bin/sonomarkrix" "$WORK/song.wav" -x
  expect_eq "installed window run: $ERR" "$RC" 0
  if [ -f "$HOME/.config/sonomarkrix/sonomark.ini" ]; then ok; else fail "window program: no settings in ~/.config"; fi
fi
expect_eq "nothing written beside the programs" "$(ls "$M/bin" | tr '\n' ' ')" \
  "$([ $window = 1 ] && echo -n 'sonomarkrix ')sonomarkrix-batch "
finish
