#!/bin/bash
# Answers typed on a console: confirm_probe runs on a pseudo-terminal (its
# standard output goes to a file) and each answer is typed once its prompt
# has appeared, which also shows that the prompt is written before the
# program waits. The 300-character line is read as 254 characters, and
# the rest answers the next prompt without anything being typed. Wine's
# console does not pass a typed Ctrl-Z on (nor has it another end-of-input
# key), so the Ctrl-Z cases here only show the answers a user gets; the
# dropping of Ctrl-Z and the end of input are shown from a pipe
# (confirm_e2e.cpp).
#   console_confirm.sh WINE_RUN WINE_DIR PROBE FAMILY
set -u
wine_run=$1 wine_dir=$2 probe=$3 family=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
long=$(printf 'x%.0s' $(seq 300))
# What is typed at each prompt (printf %b); "-" types nothing.
typed=('y\r' 'Y\r' 'yes\r' 'yellow\r' 'n\r' 'No\r' 'nope\r' '\r' ' y\r' 'x\r' 'ja\r'
       '\x1ay\r' "$long\\r" - '\x1a\r')
# What the probe reports for each: the answer and the line read (\n is
# the line feed).
want=('1 y\n' '1 Y\n' '1 yes\n' '1 yellow\n' '0 n\n' '0 No\n' '0 nope\n' '-1 \n' '-1  y\n'
      '-1 x\n' '-1 ja\n' '1 y\n' "-1 ${long:0:254}" "-1 ${long:254}\\n" '-1 \n')
n=${#typed[@]}
coproc DRIVE { NORV_FAMILY=$family timeout 120 script -qfec \
  "'$wine_run' '$wine_dir' '$probe' $n > '$work/out.txt'" "$work/typescript" >/dev/null 2>&1; }
pid=$DRIVE_PID
fail=0
for ((i = 0; i < n; i++)); do
  for t in $(seq 600); do
    grep -q "question $((i + 1))?" "$work/typescript" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "question $((i + 1))?" "$work/typescript" || { echo "FAIL: prompt $((i + 1)) never appeared"; fail=1; break; }
  [ "${typed[i]}" = - ] || printf '%b' "${typed[i]}" >&"${DRIVE[1]}"
done
wait "$pid"
expected=""
for w in "${want[@]}"; do expected+="$w"$'\r\n'; done
got=$(cat "$work/out.txt" 2>/dev/null; echo .)
if [ "$got" != "$expected." ]; then
  echo "FAIL: answers differ"
  diff <(printf '%s' "$expected") <(printf '%s' "${got%.}") | cat -A | head -20
  fail=1
fi
[ $fail = 0 ] && echo "ok $family: $n answers"
exit $fail
