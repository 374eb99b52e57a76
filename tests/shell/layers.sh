#!/bin/bash
# layers.sh RUNTIME_DIR: every unit of the runtime includes only headers of
# its own layer or of a layer below it, each named with its folder
# ("runtime/fs/stat.h"). The layers, bottom first, are read from
# sources.cmake. Prints each upward or unnamed include and fails if any.
#
# layers.sh --planted RUNTIME_DIR: the same check on a copy of the tree with
# one upward include planted in the lowest layer; it must fail.
set -u
if [ "${1:-}" = --planted ]; then
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' EXIT
  cp -r "$2"/. "$copy"
  top_layer=$(sed -n 's/^set(norv_layers \(.*\))$/\1/p' "$copy/sources.cmake" | awk '{print $NF}')
  victim=$(ls "$copy"/base/*.cpp | head -n 1)
  header=$(ls "$copy/$top_layer"/*.h | head -n 1)
  printf '#include "runtime/%s/%s"\n' "$top_layer" "$(basename "$header")" >> "$victim"
  exec bash "$0" "$copy"
fi
dir=$1
layers=$(sed -n 's/^set(norv_layers \(.*\))$/\1/p' "$dir/sources.cmake")
[ -n "$layers" ] || { echo "layers.sh: no layer list in $dir/sources.cmake"; exit 2; }
rank=0
declare -A rank_of
for layer in $layers; do rank_of[$layer]=$rank; rank=$((rank + 1)); done
bad=0
for layer in $layers; do
  for file in "$dir/$layer"/*.h "$dir/$layer"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      inc=${line#*\"}; inc=${inc%%\"*}
      case $inc in
        runtime/*/*)
          to=${inc#runtime/}; to=${to%%/*}
          if [ -z "${rank_of[$to]+x}" ]; then
            echo "${file#$dir/}: includes $inc, a folder that is no layer"; bad=1
          elif [ "${rank_of[$to]}" -gt "${rank_of[$layer]}" ]; then
            echo "${file#$dir/}: includes $inc, a layer above $layer"; bad=1
          fi ;;
        *) echo "${file#$dir/}: includes \"$inc\" without its layer's folder"; bad=1 ;;
      esac
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done
done
[ $bad = 0 ] && echo "layers: $layers, every include downward"
exit $bad
