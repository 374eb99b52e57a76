#!/bin/bash
# Every program imports only system DLLs that cost nothing at start-up:
# KERNEL32, ADVAPI32 and msvcrt. USER32 and MPR are loaded on first use.
#   imports.sh OBJDUMP BIN_DIR
set -u
objdump=$1 bin=$2
fail=0 n=0
for exe in "$bin"/*.exe; do
  case $(basename "$exe") in *_tests.exe|startup_bench.exe|hello_c.exe) continue ;; esac
  n=$((n + 1))
  dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  for d in $dlls; do
    case $d in kernel32.dll|advapi32.dll|msvcrt.dll) ;;
      *) echo "FAIL $(basename "$exe") imports $d"; fail=1 ;;
    esac
  done
  echo "$(basename "$exe"): $dlls"
done
[ $n -gt 0 ] || { echo "FAIL no programs found in $bin"; exit 1; }
exit $fail
