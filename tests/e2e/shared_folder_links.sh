#!/usr/bin/env bash
# Exports into a shared sticky folder: a link another user planted at the export's name
# is refused with a message and exit status 1, and the file it names stays as it was;
# the user's own link is written through. Needs root to make files of another user.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "needs root to make links of another user"; exit 77; }
cd "$WORK"
chmod 755 "$WORK"
mkdir -p private shared
chmod 700 private
chmod 1777 shared
chown 65533 shared
printf 'echo mine\n' >private/.profile
make_wav shared/song.wav 44100
printf '0.1\t0.1\tOne\n' >one.txt
run_batch "$WORK/shared/song.wav" "$WORK/one.txt" -w -x
expect_eq "labels written" "$RC" 0

# Every kind of export, and the listing of -t.
for ext in smx cue txt; do
  for switch in -e -t; do
    [ "$switch" = -t ] && [ "$ext" != txt ] && continue
    rm -f "shared/song.$ext"
    ln -s "$WORK/private/.profile" "shared/song.$ext"
    chown -h 65534 "shared/song.$ext"
    run_batch "$WORK/shared/song.wav" -r $switch "$WORK/shared/song.$ext" -x
    expect_eq "$switch .$ext: refused" "$RC" 1
    expect_contains "$switch .$ext: message" "$OUT$ERR" "'$WORK/shared/song.$ext' is a link of another user; nothing has been written."
    expect_eq "$switch .$ext: target kept" "$(cat private/.profile)" "echo mine"
    [ -L "shared/song.$ext" ] && ok || fail "$switch .$ext: the link itself is left alone"
  done
done

# The user's own link: written through, the link kept.
rm -f shared/song.smx
ln -s "$WORK/private/mine.smx" shared/song.smx
run_batch "$WORK/shared/song.wav" -r -e "$WORK/shared/song.smx" -x
expect_eq "own link: written" "$RC" 0
expect_contains "own link: through it" "$(cat private/mine.smx)" "One"
[ -L shared/song.smx ] && ok || fail "own link: still a link"

# The settings file goes through the same door.
ln -s "$WORK/private/.profile" shared/sonomark.ini
chown -h 65534 shared/sonomark.ini
SONOMARKRIX_INI="$WORK/shared/sonomark.ini" "$BATCH" -x >/dev/null 2>&1
expect_eq "settings: target kept" "$(cat private/.profile)" "echo mine"
finish
