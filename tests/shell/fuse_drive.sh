#!/bin/bash
# Faults of a source on a FUSE drive (eio_fs.py mapped as R:). A read error
# mid-file: cp must fail with 2981 and leave neither the partial copy nor a
# temporary; cp -f onto an existing read-only target must leave that target
# byte for byte as it was. A move across drives onto an existing target,
# killed while it copies: the old target as it was; what may stay is a
# "~cpNNNNN.tmp" beside it.
#   fuse_drive.sh WINE_RUN WINE_DIR CP MV FAMILY
set -u
wine_run=$1 wine_dir=$2 cp=$3 mv=$4 family=$5
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting a FUSE file system for other users needs root"; exit 77
fi
if ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
  echo "SKIP: python3-fusepy is not installed (tools/setup installs it)"; exit 77
fi
[ -c /dev/fuse ] || { echo "SKIP: no /dev/fuse"; exit 77; }
"$wine_run" "$wine_dir" "$cp" >/dev/null 2>&1  # the prefix exists
work=$(mktemp -d)
chmod 755 "$work"
mkdir "$work/eio" "$work/out"
/usr/bin/python3 "$here/eio_fs.py" "$work/eio" >"$work/fuse.log" 2>&1 &
server=$!
link=$wine_dir/$family/dosdevices/r:
trap 'rm -f "$link"; umount "$work/eio" 2>/dev/null || umount -l "$work/eio" 2>/dev/null; kill $server 2>/dev/null; wait $server; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  mountpoint -q "$work/eio" && break
  kill -0 $server 2>/dev/null || break
  sleep 0.1
done
if ! mountpoint -q "$work/eio"; then
  echo "SKIP: the FUSE file system could not be mounted: $(tail -1 "$work/fuse.log")"; exit 77
fi
ln -sfn "$work/eio" "$link"
# A drive letter added while the server runs answers no volume queries.
"$wine_run" "$wine_dir" --stop
head -c 300000 /dev/urandom > "$work/old"
chown -R 65534:65534 "$work/out"
fail=0
run() { NORV_FAMILY=$family "$wine_run" "$wine_dir" "$@" 2>"$work/err" >/dev/null; echo $?; }
expect() {  # expect NAME STATUS
  [ "$2" = 1 ] || { echo "FAIL $1: status $2, want 1"; fail=1; }
  grep -q 'Error copying file' "$work/err" || { echo "FAIL $1: no 2981: $(cat "$work/err")"; fail=1; }
  if ls "$work/out" | grep -q '^~cp'; then echo "FAIL $1: a temporary was left"; fail=1; fi
}
out='Z:'${work//\//\\}'\out'
expect plain "$(run "$cp" 'R:\src' "$out\new")"
[ -e "$work/out/new" ] && { echo "FAIL plain: the partial copy was left"; fail=1; }
cp "$work/old" "$work/out/ro"; chown 65534:65534 "$work/out/ro"; chmod 444 "$work/out/ro"
expect force "$(run "$cp" -f 'R:\src' "$out\ro")"
cmp -s "$work/old" "$work/out/ro" || { echo "FAIL force: the read-only target changed"; fail=1; }
[ "$(stat -c %a "$work/out/ro")" = 444 ] || { echo "FAIL force: the target lost read-only"; fail=1; }
cp "$work/old" "$work/out/x"; chown 65534:65534 "$work/out/x"
NORV_FAMILY=$family "$wine_run" "$wine_dir" "$mv" -f 'R:\slow' "$out\x" >/dev/null 2>&1 &
mover=$!
for _ in $(seq 100); do  # until the copy has begun
  [ -n "$(find "$work/out" -name '~cp*.tmp' -size +0)" ] && break
  sleep 0.05
done
[ -n "$(find "$work/out" -name '~cp*.tmp' -size +0)" ] || { echo "FAIL killed: no copy began"; fail=1; }
kill -KILL $mover; wait $mover 2>/dev/null
cmp -s "$work/old" "$work/out/x" || { echo "FAIL killed: the old target changed"; fail=1; }
left=$(ls "$work/out" | grep -v '^\(new\|ro\|x\)$' | grep -v '^~cp[0-9a-f]\{5\}\.tmp$')
[ -z "$left" ] || { echo "FAIL killed: unexpected names left: $left"; fail=1; }
[ $fail = 0 ] && echo "ok $family"
exit $fail
