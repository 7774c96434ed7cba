#!/usr/bin/env bash
# Checks a release folder as make_dist.cmake writes it, without running anything in it:
#   - SHA256SUMS has one line per other file, each ending in CR LF (for Notepad of Windows 7 and
#     8.1), and `sha256sum -c` accepts it as it is;
#   - each Tarnwick-<version>-<arch>.zip holds exactly the folder of its own name with
#     Tarnwick.exe (a stripped program for <arch>), README.txt, CHANGES.txt and LICENSE.txt;
#   - README.txt, CHANGES.txt and LICENSE.txt are ASCII text with CR LF line ends, at most 80
#     columns; CHANGES.txt has a section for the package's version;
#   - beside a win64 zip is the installer, a 64-bit program that asks for no elevation.
# Prints what it checked, with the size of each Tarnwick.exe; on the first failure says what was
# expected and exits 1.
#   packaging/check_dist.sh DIST
set -uo pipefail

dist=${1:?usage: check_dist.sh DIST}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  printf 'check_dist: FAILED: %s\n' "$*" >&2
  exit 1
}

# pe_field FILE OFFSET SIZE: the little-endian unsigned number at OFFSET.
pe_field() { od -An -tu"$3" -j "$2" -N "$3" --endian=little "$1" | tr -d ' \n'; }

# pe_check FILE MACHINE: FILE is a PE program for that machine (0x8664 or 0x14c), stripped: no
# COFF symbols and no debugging sections. (A section name longer than 8 bytes, such as
# ".eh_frame" or ".debug_info", is "/<offset>" into the string table after the symbols.)
pe_check() {
  local file=$1 machine=$2 pe sections table strings i name
  [[ $(head -c2 "$file") == MZ ]] || fail "$file is no Windows program"
  pe=$(pe_field "$file" 60 4)
  [[ $(od -An -c -j "$pe" -N 4 "$file" | tr -d ' ') == 'PE\0\0' ]] || fail "$file has no PE header"
  [[ $(pe_field "$file" $((pe + 4)) 2) == $((machine)) ]] ||
    fail "$file is for machine $(printf '0x%x' "$(pe_field "$file" $((pe + 4)) 2)"), expected $machine"
  [[ $(pe_field "$file" $((pe + 16)) 4) == 0 ]] || fail "$file is not stripped: it has COFF symbols"
  sections=$(pe_field "$file" $((pe + 6)) 2)
  table=$((pe + 24 + $(pe_field "$file" $((pe + 20)) 2)))
  strings=$(($(pe_field "$file" $((pe + 12)) 4) + 18 * $(pe_field "$file" $((pe + 16)) 4)))
  for ((i = 0; i < sections; i++)); do
    name=$(head -c $((table + 40 * i + 8)) "$file" | tail -c 8 | tr -d '\0')
    if [[ "$name" =~ ^/([0-9]+)$ ]]; then
      name=$(tail -c +$((strings + BASH_REMATCH[1] + 1)) "$file" | head -c 64 | tr '\0' '\n' | head -n1)
    fi
    [[ "$name" != .debug* ]] || fail "$file is not stripped: it has the section $name"
  done
}

# text_check FILE: ASCII, every line ends in CR LF, no line longer than 80 columns.
text_check() {
  local file=$1 long
  [[ -s "$file" ]] || fail "$file is empty"
  LC_ALL=C grep -q $'[^\t\r -~]' "$file" && fail "$file has bytes other than printable ASCII"
  [[ $(tail -c2 "$file" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "$file does not end in CR LF"
  LC_ALL=C grep -qv $'\r$' "$file" && fail "$file has a line without CR LF: $(LC_ALL=C grep -nv $'\r$' "$file" | head -n1)"
  long=$(LC_ALL=C awk '{ sub(/\r$/, "") } length > 80 { print FNR ": " length " columns"; exit }' "$file")
  [[ -z "$long" ]] || fail "$file has a line longer than 80 columns, line $long"
}

[[ -f "$dist/SHA256SUMS" ]] || fail "no SHA256SUMS in $dist"
[[ $(tail -c2 "$dist/SHA256SUMS" | od -An -c | tr -d ' ') == '\r\n' ]] || fail "SHA256SUMS does not end in CR LF"
LC_ALL=C grep -qv $'\r$' "$dist/SHA256SUMS" &&
  fail "SHA256SUMS has a line without CR LF: $(LC_ALL=C grep -nv $'\r$' "$dist/SHA256SUMS" | head -n1)"
files=$(cd "$dist" && ls -A | grep -vx SHA256SUMS | sort)
listed=$(sed 's/^[0-9a-f]\{64\}  //; s/\r$//' "$dist/SHA256SUMS" | sort)
[[ "$files" == "$listed" ]] || fail "SHA256SUMS lists [${listed//$'\n'/ }], the folder holds [${files//$'\n'/ }]"
(cd "$dist" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS"
echo "check_dist: SHA256SUMS: $(wc -l <"$dist/SHA256SUMS") files, CR LF line ends, sha256sum -c passes"

zips=0
for zip in "$dist"/Tarnwick-*.zip; do
  [[ -e "$zip" ]] || continue
  zips=$((zips + 1))
  top=$(basename "$zip" .zip)
  case "$top" in
    *-win64) machine=0x8664 ;;
    *-win32) machine=0x14c ;;
    *) fail "$zip is for no known architecture" ;;
  esac
  entries=$(unzip -Z1 "$zip" | grep -vx "$top/" | sort | tr '\n' ' ')
  expected="$top/CHANGES.txt $top/LICENSE.txt $top/README.txt $top/Tarnwick.exe "
  [[ "$entries" == "$expected" ]] || fail "$zip holds [$entries], expected [$expected]"
  unzip -q "$zip" -d "$work/$top" || fail "cannot unzip $zip"
  pe_check "$work/$top/$top/Tarnwick.exe" "$machine"
  text_check "$work/$top/$top/README.txt"
  text_check "$work/$top/$top/LICENSE.txt"
  text_check "$work/$top/$top/CHANGES.txt"
  version=${top#Tarnwick-}
  version=${version%-*}
  grep -q "^## \[$version\]" "$work/$top/$top/CHANGES.txt" ||
    fail "CHANGES.txt of $zip has no section for version $version"
  grep -q '^MIT License' "$work/$top/$top/LICENSE.txt" &&
    grep -q '^Copyright (c) 2026 Tarnwick developers' "$work/$top/$top/LICENSE.txt" ||
    fail "LICENSE.txt of $zip is not the MIT licence of the Tarnwick developers"
  size=$(wc -c <"$work/$top/$top/Tarnwick.exe" | tr -d ' ')
  echo "check_dist: $(basename "$zip"): $top/ with a stripped Tarnwick.exe ($machine, $size bytes), README.txt, CHANGES.txt, LICENSE.txt"
done
((zips > 0)) || fail "no zip in $dist"

for zip in "$dist"/Tarnwick-*-win64.zip; do
  [[ -e "$zip" ]] || continue
  [[ -e "${zip%.zip}-setup.exe" ]] || fail "no installer beside $zip"
done
for setup in "$dist"/Tarnwick-*-win64-setup.exe; do
  [[ -e "$setup" ]] || continue
  pe=$(pe_field "$setup" 60 4)
  [[ $(pe_field "$setup" $((pe + 4)) 2) == $((0x8664)) ]] || fail "$setup is not a 64-bit program"
  grep -aq 'requestedExecutionLevel level="asInvoker"' "$setup" ||
    fail "$setup does not ask to run as the invoking user (no asInvoker in its manifest)"
  echo "check_dist: $(basename "$setup"): a 64-bit installer that runs as the invoking user"
done
exit 0
