#!/usr/bin/env bash
# Unsaved edits of the window program: a kill -9 leaves a recovery copy with the edited
# list; SIGTERM and SIGHUP write it and end cleanly (status 0); a write and a normal end
# leave none.
. "$(dirname "$0")/lib.sh"
have_gui || { echo "no window program"; exit 77; }
cd "$WORK"
# Two tracks found at the start are the edit: "Track 1" and "Track 2", not yet written.
"$TOOLS/make_tracks_wav" "$WORK/song.wav" 44100 2 2 25 3 || { fail "make_tracks_wav"; finish; }

# copy_in FOLDER: waits until a recovery copy holds the labels; prints its name
copy_in() {
  local i f
  for i in $(seq 1 100); do
    for f in "$1"/sonomarkrix/recovery-*.smx; do
      [ -f "$f" ] && grep -q "Track 2" "$f" && { echo "$f"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

for how in KILL TERM HUP; do
  export XDG_STATE_HOME="$WORK/state-$how"
  "$GUI" "$WORK/song.wav" --find-tracks >/dev/null 2>&1 </dev/null &
  pid=$!
  if copy="$(copy_in "$XDG_STATE_HOME")"; then ok; else fail "$how: no recovery copy while running"; fi
  kill -"$how" "$pid"
  wait "$pid"; rc=$?
  if [ "$how" = KILL ]; then expect_eq "$how: killed" "$rc" 137; else expect_eq "$how: a clean end" "$rc" 0; fi
  [ -n "${copy:-}" ] && [ -f "$copy" ] && ok || fail "$how: the copy is kept for the next start"
  expect_contains "$how: the edits in it" "$(cat "${copy:-/dev/null}")" "Track 1"
  expect_contains "$how: the WAV named" "$(cat "${copy:-/dev/null}")" "$WORK/song.wav"
  # A start that ends at once (-x) offers nothing and leaves the copy as it is.
  run_gui -x
  expect_eq "$how: -x ends without asking" "$RC" 0
  [ -n "${copy:-}" ] && [ -f "$copy" ] && ok || fail "$how: still there after a start with -x"
done

# Written, then a normal end: nothing left.
export XDG_STATE_HOME="$WORK/state-clean"
run_gui "$WORK/song.wav" --find-tracks -w -x
expect_eq "written and closed" "$RC" 0
expect_eq "no copy after a normal end" "$(ls "$XDG_STATE_HOME/sonomarkrix" 2>/dev/null | wc -l)" 0
finish
