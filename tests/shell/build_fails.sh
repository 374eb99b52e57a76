#!/bin/bash
# tools/build and tools/fuzz fail when ninja fails, also when ninja prints
# nothing but progress lines (the scripts hide those). Each row runs a copy
# of the script on a throwaway project in a scratch tree whose setup step
# does nothing, with the real ninja or one that prints a progress line and
# fails; the script's status must be ninja's.
#   build_fails.sh TOOLS_DIR
set -u
tools=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fine='add_custom_target(step ALL COMMAND true)'
failing='add_custom_target(step ALL COMMAND false)'
mkdir "$scratch/progress"
# CMake's own calls (the version, -t restat) go to the real one; the
# scripts' `ninja -C DIR` gets the failure.
printf '#!/bin/sh\n[ $# = 2 ] || exec %s "$@"\necho "[1/1] step"\nexit 3\n' \
  "$(command -v ninja)" >"$scratch/progress/ninja"
chmod +x "$scratch/progress/ninja"
# script project ninja    status (ninja's)
rows="build  fine    real     0
build  failing real     1
build  fine    progress 3
fuzz   failing real     1
fuzz   fine    progress 3"
fail=0
while read -r script project ninja expected; do
  tree=$scratch/$script-$project-$ninja
  mkdir -p "$tree/tools" "$tree/cmake" "$tree/fuzz"
  cp "$tools/$script" "$tree/tools/"
  printf '#!/bin/sh\n' >"$tree/tools/setup"
  chmod +x "$tree/tools/setup"
  : >"$tree/cmake/mingw-x86_64.cmake"
  for dir in "$tree" "$tree/fuzz"; do
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(planted NONE)\n%s\n' \
      "${!project}" >"$dir/CMakeLists.txt"
  done
  path=$PATH; [ "$ninja" = real ] || path=$scratch/progress:$PATH
  PATH=$path "$tree/tools/$script" >"$tree.log" 2>&1
  status=$?
  if [ "$status" = "$expected" ]; then
    echo "ok   $script, $project project, $ninja ninja: status $status"
  else
    echo "FAIL $script, $project project, $ninja ninja: status $status, expected $expected"
    sed 's/^/    /' "$tree.log"
    fail=1
  fi
done <<<"$rows"
exit $fail
