#!/usr/bin/env bash
# Runs two builds of voltira-calc --batch on the same seeded rows and checks
# that their answers are the same bytes.
#
#   compare_batches.sh ROWS SEED GENERATOR... -- PROGRAM_A... -- PROGRAM_B...
#
# GENERATOR is make-design-rows; each command may be several words (an
# emulator in front of a program built for another processor). Six rows in
# ten are written with '.' as the decimal mark and read under the C locale,
# the rest with ',' and read with --decimal-mark ','. On a difference, names
# the first differing line with its entries and both answers.
set -euo pipefail

if [[ $# -lt 7 ]]; then
  echo "usage: $0 ROWS SEED GENERATOR... -- PROGRAM_A... -- PROGRAM_B..." >&2
  exit 2
fi
rows=$1
seed=$2
shift 2
generator=()
while [[ $# -gt 0 && $1 != "--" ]]; do generator+=("$1"); shift; done
shift
program_a=()
while [[ $# -gt 0 && $1 != "--" ]]; do program_a+=("$1"); shift; done
shift
program_b=("$@")
if [[ ${#generator[@]} -eq 0 || ${#program_a[@]} -eq 0 || ${#program_b[@]} -eq 0 ]]; then
  echo "$0: a generator and two programs are needed" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

dot_rows=$((rows * 6 / 10))
comma_rows=$((rows - dot_rows))
"${generator[@]}" "$dot_rows" "$seed" . >"$work/dot.tsv"
"${generator[@]}" "$comma_rows" "$((seed + 1))" , >"$work/comma.tsv"

status=0
for mark in dot comma; do
  options=(--batch)
  [[ $mark == comma ]] && options=(--decimal-mark , --batch)
  "${program_a[@]}" "${options[@]}" <"$work/$mark.tsv" >"$work/$mark.a"
  "${program_b[@]}" "${options[@]}" <"$work/$mark.tsv" >"$work/$mark.b"
  lines=$(wc -l <"$work/$mark.a")
  if cmp -s "$work/$mark.a" "$work/$mark.b"; then
    echo "rows with the mark of '$mark': $lines answers, the same bytes"
  else
    status=1
    line=$( { cmp "$work/$mark.a" "$work/$mark.b" || true; } | sed -n 's/.* line \([0-9]*\)$/\1/p')
    echo "rows with the mark of '$mark': the answers differ first on line ${line:-?}" >&2
    if [[ -n $line ]]; then
      printf '  entries: %s\n' "$(sed -n "${line}p" "$work/$mark.tsv" | cat -A | cut -c1-400)" >&2
      printf '  %s: %s\n' "${program_a[*]}" "$(sed -n "${line}p" "$work/$mark.a")" >&2
      printf '  %s: %s\n' "${program_b[*]}" "$(sed -n "${line}p" "$work/$mark.b")" >&2
    fi
  fi
done
exit $status
