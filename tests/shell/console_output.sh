#!/bin/bash
# Output to a console is shown at each line feed: a program on a
# pseudo-terminal prints a line and a partial line, then ends with _exit
# (no flush). The line must be on the terminal, the partial line not, and
# the program reports that stdout decided on a line-buffered console.
#   console_output.sh WINE_RUN WINE_DIR PROBE FAMILY
set -u
wine_run=$1 wine_dir=$2 probe=$3 family=$4
work=$(mktemp -d)
chmod 777 "$work"  # the probe may run as wine-run's unprivileged user
trap 'rm -rf "$work"' EXIT
report="Z:${work//\//\\}\\report.txt"
shown=$(NORV_FAMILY=$family timeout 60 \
        script -qec "'$wine_run' '$wine_dir' '$probe' console '$report'" /dev/null </dev/null |
        tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g')
fail=0
case $shown in *"shown at once"*) ;; *) echo "FAIL: the line was not shown: '$shown'"; fail=1 ;; esac
case $shown in *partial*) echo "FAIL: the partial line was shown: '$shown'"; fail=1 ;; esac
got=$(tr -d '\r' < "$work/report.txt" 2>/dev/null)
want="isatty=1 console=1 line=1 held=7"
[ "$got" = "$want" ] || { echo "FAIL: report '$got', want '$want'"; fail=1; }
[ $fail = 0 ] && echo "ok $family: $got"
exit $fail
