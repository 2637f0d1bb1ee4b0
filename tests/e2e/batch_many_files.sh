#!/usr/bin/env bash
# One command line over many files (`a.wav -r -t a.txt b.wav -r -t b.txt ...`): every
# listing is synced before it takes its name, the folder once at the end; a kill at any
# rename leaves each listing old or new and whole, never empty or cut.
source "$SMX_SOURCE/tests/e2e/lib.sh"
require_kill_injection
cd "$WORK"
N=12
printf '[SETTINGS]\nSaveOnExit=0\n' >"$SONOMARKRIX_INI"
printf '[SETTINGS]\nSaveOnExit=0\nFormatHeader="Other header %%file%%nl"\n' >other.ini
# Files with two cues each, written by the program itself.
printf '0.010000\t0.010000\tFirst\n0.020000\t0.050000\tSecond\n' >labels.txt
args=()
setup=()
for i in $(seq 1 $N); do
  make_wav "s$i.wav" 4000
  setup+=("s$i.wav" labels.txt -w)
  args+=("s$i.wav" -r -t "s$i.txt")
done
"$BATCH" "${setup[@]}" -x >/dev/null 2>setup.err || fail "setup: $(cat setup.err)"

# -- the order of the syncs, from the system calls ------------------------------------
strace -f -qq -y -o calls.log -e trace=fsync,fdatasync,rename,renameat,renameat2 \
  "$BATCH" "${args[@]}" -x >/dev/null 2>run.err
expect_eq "run: $(cat run.err)" "$?" 0
for i in $(seq 1 $N); do
  [ -s "s$i.txt" ] && ok || fail "s$i.txt not written"
  temp="$(grep -oE "\"s$i\.txt\.[A-Za-z0-9]{6}\", [^,]*, \"s$i\.txt\"" calls.log | head -n 1 | cut -d'"' -f2)"
  [ -n "$temp" ] || { fail "s$i.txt: no rename from a temporary"; continue; }
  synced="$(grep -n "fsync([0-9]*<[^>]*/$temp>)" calls.log | head -n 1 | cut -d: -f1)"
  renamed="$(grep -n "\"$temp\"" calls.log | grep rename | head -n 1 | cut -d: -f1)"
  [ -n "$synced" ] && [ "$synced" -lt "$renamed" ] && ok || fail "s$i.txt renamed before its bytes were synced"
done
folder_syncs="$(grep -cE "fsync\([0-9]+<$WORK>\)" calls.log)"
expect_eq "the folder synced once" "$folder_syncs" 1
last_rename="$(grep -n rename calls.log | grep '\.txt"' | tail -n 1 | cut -d: -f1)"
folder_sync="$(grep -nE "fsync\([0-9]+<$WORK>\)" calls.log | tail -n 1 | cut -d: -f1)"
[ -n "$folder_sync" ] && [ "$folder_sync" -gt "$last_rename" ] && ok || fail "the folder was not synced after the last rename"

# -- killed at the k-th rename: the listings before it new, the rest old, all whole ----
for i in $(seq 1 $N); do cp "s$i.txt" "s$i.old"; done
for k in 1 5 $N; do
  for i in $(seq 1 $N); do cp "s$i.old" "s$i.txt"; done
  # New listings differ from the old ones: another header.
  (SONOMARKRIX_INI="$WORK/other.ini" strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:signal=KILL:when=$k "$BATCH" "${args[@]}" -x) >/dev/null 2>&1
  changed=0
  for i in $(seq 1 $N); do
    if cmp -s "s$i.txt" "s$i.old"; then :; else
      changed=$((changed + 1))
      [ -s "s$i.txt" ] && ok || fail "kill at rename $k: s$i.txt empty"
    fi
  done
  expect_eq "kill at rename $k: listings replaced" "$changed" $((k - 1))
done
finish
