#!/bin/bash
# The release archive of a build tree, as a Windows user gets it: packaged
# by tools/release --from-build, unzipped into a fresh folder and run under
# a fresh Wine prefix from its bin folder alone (WINEPATH is the only
# folder added to the system's search path; Wine's drive N: is the test's
# folder). Also: the archive's files match its SHA256SUMS, README.txt has
# CR LF line ends, the programs import system DLLs only, and every
# translation has a text for each default text, passes gencat -c, and a
# planted wrong conversion is caught.
#   release.sh TOP BUILD_DIR FAMILY OBJDUMP
set -u
top=$1 build=$2 family=$3 objdump=$4
work=$(mktemp -d)
chmod 755 "$work"  # wine-run may run the programs as an unprivileged user
wine_run() { NORV_FAMILY=$family "$top/tools/wine-run" "$work/wine" "$@"; }
trap 'wine_run --stop; rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL $*"; fail=1; }

zip=$("$top/tools/release" --from-build "$build" "$work/dist" test) || { echo "FAIL packaging"; exit 1; }
mkdir "$work/root"
unzip -q "$zip" -d "$work/root" || { echo "FAIL unzip $zip"; exit 1; }
(cd "$work/root" && sha256sum --quiet -c SHA256SUMS) || bad "SHA256SUMS does not match the files"
[ "$(grep -c $'\r$' "$work/root/README.txt")" = "$(wc -l < "$work/root/README.txt")" ] ||
  bad "README.txt has a line without CR LF"
imports=$(bash "$top/tests/shell/imports.sh" "$objdump" "$work/root"/bin/*.exe) || bad "$imports"

# A fresh prefix (made by the first run), with drive N: for the test's folder.
wine_run cmd /c exit >/dev/null 2>&1
ln -sfn "$work" "$work/wine/$family/dosdevices/n:"
mkdir -m 777 "$work/scratch"
cd "$work/scratch"
printf 'same\n' > one; printf 'same\n' > two; printf 'diff\n' > three
mkdir -p tree/sub; printf 'deep\n' > tree/sub/deep
chmod -R a+rwX .

# case_ NAME STATUS WANT PROGRAM ARGS...: runs N:\root\bin\PROGRAM.exe with
# standard output and error together, read in code page 437; WANT is the
# whole output, where a "*" at its end stands for a text of the system's.
case_() {
  local name=$1 want_status=$2 want=$3 prog=$4; shift 4
  local got status
  WINEPATH='N:\root\bin' wine_run "N:\\root\\bin\\$prog.exe" "$@" >"$work/out" 2>&1 </dev/null
  status=$?
  got=$(iconv -f CP437 -t UTF-8 "$work/out" | tr -d '\r')
  local ok=1
  case $want in
    *'*') [[ $got == "${want%'*'}"* ]] || ok=0 ;;
    *) [ "$got" = "$want" ] || ok=0 ;;
  esac
  if [ "$status" != "$want_status" ] || [ $ok = 0 ]; then
    bad "$name: status $status, want $want_status; output:"$'\n'"$got"$'\n'"want:"$'\n'"$want"
  fi
}
# The programs at work: English, and nothing but the archive.
case_ cmp.same 0 "" cmp one two
case_ cmp.differ 1 "one three differ: char 1, line 1" cmp one three
case_ mkdir.parents 0 "" mkdir -p made/a/b
case_ which.found 0 'N:\root\bin/cmp.exe' which cmp
case_ cp.tree 0 "" cp -r tree copy
case_ mv.tree 0 "" mv copy moved
[ -d made/a/b ] || bad "mkdir -p made nothing"
cmp -s tree/sub/deep moved/sub/deep && [ ! -e copy ] || bad "cp -r then mv lost the tree"

# German, with the catalog under the unzipped root. The texts that come
# from the system stay the system's; cmp and which have no text of their
# own for a missing file.
export ROOTDIR='N:\root' LANG=de
case_ de.cmp.usage 2 "cmp: zu wenige oder zu viele Argumente
Aufruf: cmp [-blsx] Datei1 Datei2 [Versatz1 [Versatz2]]" cmp one
case_ de.cmp.missing 3 "cmp: nosuch: *" cmp one nosuch
case_ de.mkdir.usage 2 "Aufruf: mkdir [-m Modus] [-p] Verzeichnis ..." mkdir
case_ de.mkdir.missing 1 "mkdir: Verzeichnis »nosuch/x«: *" mkdir nosuch/x
case_ de.which.usage 1 "Aufruf: which [-a] Befehl ..." which
case_ de.which.missing 1 "" which nosuch
case_ de.cp.usage 2 "cp: Unbekannte Option »-z«
Aufruf: cp [-cfimprRv] Datei1 [Datei2 ...] Ziel" cp -z one two
case_ de.cp.missing 2 "cp: Ziel »nosuch« muss vorhanden sein
Aufruf: cp [-cfimprRv] Datei1 [Datei2 ...] Ziel" cp one two nosuch
case_ de.mv.usage 2 "Aufruf: mv [-firRv] Datei1 [Datei2 ...] Ziel" mv one
case_ de.mv.missing 1 "mv: »one« kann nicht in »nosuch/x« umbenannt werden: *" mv one nosuch/x
# NLSPATH instead of ROOTDIR, as README.txt tells.
unset ROOTDIR
NLSPATH='N:\root\etc\nls\locale\%L\%N.cat' \
  case_ de.nlspath 2 "Aufruf: mkdir [-m Modus] [-p] Verzeichnis ..." mkdir
unset LANG

# Every translation: a text for each default text, each one fitting; a
# copy with a wrong conversion planted in message 204 is caught there.
cp "$top"/messages/*.msg "$work/scratch/"
for msg in "$top"/messages/*.msg; do
  locale=$(basename "$msg" .msg)
  [ "$locale" = C ] && continue
  diff <(grep -o '^[0-9]*' "$msg" | sort -n) <(grep -o '^[0-9]*' "$top/messages/C.msg" | sort -n) \
    >/dev/null || bad "$locale.msg does not have a text for each message of C.msg"
  case_ gencat.$locale 0 "" gencat -c C.msg "$locale.msg"
  line=$(grep -n '^204 ' "$msg" | cut -d: -f1)
  sed -i '/^204 /s/%s/%d/' "$locale.msg"
  case_ gencat.$locale.planted 1 "$locale.msg:$line: message 204 of set 1: takes other arguments than its default text" \
    gencat -c C.msg "$locale.msg"
done

[ $fail = 0 ] && echo "ok $(basename "$zip") on $family"
exit $fail
