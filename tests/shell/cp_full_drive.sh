#!/bin/bash
# Replacing copies on a full drive (a 4 MiB tmpfs mapped as K:): cp onto an
# existing file, cp -f, cp -r onto an existing tree and mv -f across drives
# must each fail with status 1, leave the old target byte for byte as it
# was and leave no temporary beside it.
#   cp_full_drive.sh WINE_RUN WINE_DIR CP MV FAMILY
set -u
wine_run=$1 wine_dir=$2 cp=$3 mv=$4 family=$5
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: mounting a small tmpfs needs root"; exit 77
fi
"$wine_run" "$wine_dir" "$cp" >/dev/null 2>&1  # the prefix exists
work=$(mktemp -d)
chmod 755 "$work"
small=$work/small
mkdir "$small"
if ! mount -t tmpfs -o size=4m,mode=777 tmpfs "$small"; then
  rm -rf "$work"; echo "SKIP: mounting a tmpfs was refused"; exit 77
fi
link=$wine_dir/$family/dosdevices/k:
trap 'rm -f "$link"; umount "$small"; rm -rf "$work"' EXIT
ln -sfn "$small" "$link"
head -c 5000000 /dev/urandom > "$work/big"
head -c 1000000 /dev/urandom > "$work/old"
mkdir -p "$work/tree" "$small/tree"
cp "$work/big" "$work/tree/x"
chmod -R a+rwX "$work"
fail=0
check() {  # check NAME STATUS TARGET
  local name=$1 status=$2 target=$3
  [ "$status" = 1 ] || { echo "FAIL $name: status $status, want 1"; fail=1; }
  cmp -s "$work/old" "$target" || { echo "FAIL $name: the old target changed"; fail=1; }
  if ls "$(dirname "$target")" | grep -q '^~cp'; then
    echo "FAIL $name: a temporary was left"; fail=1
  fi
}
run() { NORV_FAMILY=$family "$wine_run" "$wine_dir" "$@" >/dev/null 2>&1; echo $?; }
fresh() { cp "$work/old" "$small/x"; cp "$work/old" "$small/tree/x"; chown -R 65534:65534 "$small"; }
fresh; check plain "$(run "$cp" "$work/big" 'K:\x')" "$small/x"
fresh; check force "$(run "$cp" -f "$work/big" 'K:\x')" "$small/x"
fresh; check tree "$(run "$cp" -r "$work/tree" 'K:\')" "$small/tree/x"
fresh; check move "$(run "$mv" -f "$work/big" 'K:\x')" "$small/x"
[ -f "$work/big" ] || { echo "FAIL move: the source is gone"; fail=1; }
[ $fail = 0 ] && echo "ok $family"
exit $fail
