#!/bin/bash
# Every program on the runtime starts in the runtime's own entry and imports
# only KERNEL32 at link time: no C runtime DLL, and nothing that costs time
# at start-up (ADVAPI32, USER32 and MPR are loaded on first use).
#   imports.sh OBJDUMP PROGRAM...
set -u
objdump=$1; shift
[ $# -gt 0 ] || { echo "FAIL no programs given"; exit 1; }
fail=0
for exe in "$@"; do
  name=$(basename "$exe")
  dump=$("$objdump" -p "$exe") || { echo "FAIL $name: objdump failed"; fail=1; continue; }
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'a-z' 'A-Z' | sort -u | tr '\n' ' ')
  for d in $dlls; do
    case $d in KERNEL32.DLL) ;;
      *) echo "FAIL $name imports $d"; fail=1 ;;
    esac
  done
  case " $dlls" in *" KERNEL32.DLL "*) ;; *) echo "FAIL $name does not import KERNEL32.DLL"; fail=1 ;; esac
  echo "$name: $dlls"
done
exit $fail
