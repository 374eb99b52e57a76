#!/bin/bash
# mv on a terminal: a target that is not writable is asked about (typed
# "n" keeps both files), -f replaces it without a question, and a writable
# target is never asked about.
#   mv_terminal.sh WINE_RUN WINE_DIR MV FAMILY
set -u
wine_run=$1 wine_dir=$2 mv=$3 family=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 777 "$work"  # mv may run as wine-run's unprivileged user
cd "$work"
fail=0
# run NAME WORDS [ANSWER]: mv WORDS on a pseudo-terminal; the answer is
# typed once "b?" has appeared (the console draws the blank as a cursor
# move), else the run must end with no question.
run() {
  local name=$1 words=$2 answer=${3:-}
  coproc DRIVE { NORV_FAMILY=$family timeout 60 script -qfec \
    "'$wine_run' '$wine_dir' '$mv' $words" "$work/$name.typescript" >/dev/null 2>&1; }
  local pid=$DRIVE_PID
  if [ -n "$answer" ]; then
    for t in $(seq 600); do
      grep -q 'b?' "$work/$name.typescript" 2>/dev/null && break
      sleep 0.1
    done
    grep -q 'b?' "$work/$name.typescript" || { echo "FAIL $name: no question"; fail=1; }
    printf '%b' "$answer" >&"${DRIVE[1]}"
  fi
  wait "$pid"
  if [ -z "$answer" ] && grep -q 'b?' "$work/$name.typescript"; then
    echo "FAIL $name: a question was asked"; fail=1
  fi
}
files() {  # a: "new"; b: "old", read-only; both the unprivileged user's
  rm -f a b; echo new > a; echo old > b; chmod 444 b
  [ "$(id -u)" = 0 ] && chown 65534:65534 a b
}
expect() {  # expect NAME FILE CONTENT ("" for missing)
  local got; got=$(cat "$2" 2>/dev/null)
  [ "$got" = "$3" ] || { echo "FAIL $1: $2 holds '$got', want '$3'"; fail=1; }
}
files; run asked 'a b' 'n\r'
expect asked a new; expect asked b old
files; run forced '-f a b'
expect forced a ""; expect forced b new
files; chmod 644 b; run writable 'a b'
expect writable a ""; expect writable b new
[ $fail = 0 ] && echo "ok $family"
exit $fail
