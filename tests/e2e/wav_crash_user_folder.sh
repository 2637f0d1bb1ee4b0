#!/usr/bin/env bash
# A user's WAV file in a folder that takes no journal of theirs (another user's folder, a
# read-only mount, a journal name blocked by another user's file): the write keeps its
# journal in the user's own state folder, and killed at every file system call it leaves
# exactly the old cues or the new ones, the audio unchanged and no journal behind.
. "$(dirname "$0")/lib.sh"
[ -x "$BATCH" ] || { echo "no batch program"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "needs root to act as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "no setpriv"; exit 77; }
command -v strace >/dev/null || { echo "no strace"; exit 77; }
strace -qq -o /dev/null -e trace=write -e inject=write:signal=KILL:when=1000 true 2>/dev/null ||
  { echo "strace cannot inject here"; exit 77; }
USER_ID=65534
chmod 0755 "$WORK"
cd "$WORK"
FRAMES=20000
HEADER=44
CALLS="write ftruncate fsync rename unlink"
mkdir home
chown "$USER_ID:$USER_ID" home
export SONOMARKRIX_INI="$WORK/home/sonomark.ini"
STATE="$WORK/home/state"
JOURNALS="$STATE/sonomarkrix/journals"
# as_user CMD...: the command as that user, with its own home and state folder
as_user() { setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups env HOME="$WORK/home" XDG_STATE_HOME="$STATE" "$@"; }
listing() { as_user "$BATCH" "$1" -r -t "$WORK/home/$2" -x >/dev/null 2>"$WORK/home/.read.err"; }
journals_left() { ls -A "$JOURNALS" 2>/dev/null | wc -l; }

noise_wav orig.wav $FRAMES
printf '0.01\t0.01\tOne\n0.02\t0.03\tTwo\n' >two.txt
SONOMARKRIX_INI="$WORK/root.ini" "$BATCH" orig.wav two.txt -w -x >/dev/null 2>&1
for i in $(seq 1 20); do printf '0.%02d\t0.%02d\tLabel number %d\n' "$i" "$i" "$i"; done >many.txt
chmod 0644 many.txt orig.wav
LIST="$WORK/many.txt"

# scenario NAME FOLDER: the user's copy of orig.wav in FOLDER, written with many.txt
scenario() {
  local name="$1" dir="$2" hash; hash=$(audio_hash orig.wav $FRAMES $HEADER)
  local song="$dir/song.wav"
  cp orig.wav "$song"; chown $USER_ID "$song"
  listing "$song" old.txt
  as_user "$BATCH" "$song" "$LIST" -w -x >/dev/null 2>"$WORK/home/.write.err" ||
    fail "$name: the write itself failed: $(cat "$WORK/home/.write.err")"
  listing "$song" new.txt
  cmp -s home/old.txt home/new.txt && fail "$name: the write changed nothing"
  expect_eq "$name: no journal left" "$(journals_left)" 0
  cp orig.wav "$song"; chown $USER_ID "$song"
  strace -f -qq -o trace.log -e trace=${CALLS// /,} \
    setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups env HOME="$WORK/home" XDG_STATE_HOME="$STATE" \
    "$BATCH" "$song" "$LIST" -w -x >/dev/null 2>&1
  local rolled=0 kills=0
  for call in $CALLS; do
    local count; count=$(grep -c "^[0-9]* *$call(" trace.log)
    for n in $(seq 1 "$count"); do
      cp orig.wav "$song"; chown $USER_ID "$song"; rm -rf "$JOURNALS"
      { strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
          setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups env HOME="$WORK/home" \
          XDG_STATE_HOME="$STATE" "$BATCH" "$song" "$LIST" -w -x >/dev/null 2>&1; } 2>/dev/null
      kills=$((kills + 1))
      listing "$song" now.txt
      if cmp -s home/now.txt home/old.txt || cmp -s home/now.txt home/new.txt; then ok; else
        fail "$name: $call #$n: neither the old nor the new cues"
      fi
      expect_eq "$name: $call #$n: audio" "$(audio_hash "$song" $FRAMES $HEADER)" "$hash"
      case "$(cat "$WORK/home/.read.err")" in *"has been undone"*) rolled=$((rolled + 1)) ;; esac
      expect_eq "$name: $call #$n: journals left" "$(journals_left)" 0
    done
  done
  echo "$name: $kills kills, $rolled rolled back"
  [ "$rolled" -gt 0 ] && ok || fail "$name: no kill was rolled back"
}

# Another user's folder: the file is the user's, the folder root's (mode 0755).
mkdir theirs
scenario "another user's folder" "$WORK/theirs"

# A shared sticky folder where another user holds the journal's name.
mkdir shared; chmod 1777 shared
printf 'mine' >shared/song.wav.smx-journal
scenario "a name blocked by another user's file" "$WORK/shared"
expect_eq "the blocking file is left alone" "$(cat shared/song.wav.smx-journal)" "mine"

# A read-only mount of a folder (where the kernel allows one to be made here).
mkdir ro rw
cp orig.wav rw/song.wav; chown $USER_ID rw/song.wav
if mount --bind rw ro 2>/dev/null && mount -o remount,bind,ro ro 2>/dev/null; then
  # The file itself cannot be written there either: the write is refused, nothing changes.
  as_user "$BATCH" "$WORK/ro/song.wav" "$LIST" -w -x >/dev/null 2>home/.ro.err
  expect_eq "read-only mount: refused" "$?" 1
  expect_contains "read-only mount: said why" "$(cat home/.ro.err)" "for writing"
  cmp -s ro/song.wav orig.wav && ok || fail "read-only mount: the file changed"
  umount ro
else
  echo "no read-only bind mount here; that case is left out"
fi
finish
