#!/bin/bash
# A directory of 10,000 entries, made natively (Wine makes each new name only
# after searching the folder for it in any case, which takes minutes), listed
# through opendir/readdir: every entry exactly once, and the listing ends
# with errno untouched. A missing path and a plain file fail with 3.
#   dirent_big.sh WINE_RUN WINE_DIR PROBE FAMILY
set -u
wine_run=$1 wine_dir=$2 probe=$3 family=$4
name=norv_dirent_big_$$
run() { NORV_FAMILY=$family timeout 120 "$wine_run" "$wine_dir" "$probe" "$@" </dev/null | tr -d '\r'; }
fail=0
check() {  # what got want
  if [ "$2" = "$3" ]; then echo "ok   $family $1"; else echo "FAIL $family $1: got '$2', want '$3'"; fail=1; fi
}

check "missing path" "$(run "C:\\$name")" "opendir errno=3"   # also makes the prefix
dir=$wine_dir/$family/drive_c/$name
mkdir -p "$dir" || exit 1
trap 'rm -rf "$dir"' EXIT
(cd "$dir" && seq -f 'f%g' 0 9999 | xargs touch && touch plain) || exit 1

check "plain file" "$(run "C:\\$name\\plain")" "opendir errno=3"
out=$(run "C:\\$name")
check "last line" "$(tail -n 1 <<<"$out")" "end errno=424242"
check "entry count" "$(($(wc -l <<<"$out") - 1))" 10003
want=$( (printf '.\n..\nplain\n'; seq -f 'f%g' 0 9999) | sort)
check "each entry once" "$(head -n -1 <<<"$out" | sort | cmp - <(echo "$want") && echo same)" same
exit $fail
