#!/bin/bash
# Console device names, opened by a program that runs on a pseudo-terminal
# (under Wine a standard handle is a console only then).
#   console_devices.sh WINE_RUN WINE_DIR PROBE FAMILY
set -u
wine_run=$1 wine_dir=$2 probe=$3 family=$4
fail=0
check() {  # name:flags expected-fields...
  local what=$1; shift
  local got
  got=$(NORV_FAMILY=$family PROBE_ACTION="open:$what" timeout 60 \
        script -qec "'$wine_run' '$wine_dir' '$probe'" /dev/null </dev/null |
        tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | grep -a '^open=')
  for want in "$@"; do
    case " $got " in
      *" $want "*) ;;
      *) echo "FAIL $family $what: want '$want' in '$got'"; fail=1 ;;
    esac
  done
  [ $fail = 0 ] && echo "ok   $family $what: $got"
}
if [ "$family" = nt ]; then
  check "/dev/tty:0" open=3 isatty=1          # CONIN$, read-write
  check "conin\$:0" open=3 isatty=1
  check "CONOUT\$:1" open=3 isatty=1 write=0   # forced read-write: a console handle
  check "con:2" open=3 isatty=1 write=-1       # O_RDWR became read-only
  check "/DEV/CON:2" open=3 isatty=1 write=-1
else
  check "/dev/tty:0" open=3 isatty=1          # "con", read-only
  check "con:2" open=3 isatty=1 write=-1
  check "CONOUT\$:1" open=3 isatty=0          # no console rule: write-only access
fi
exit $fail
