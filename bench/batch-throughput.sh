#!/usr/bin/env bash
# Rows per second of voltira-calc --batch against plain-batch on the same
# seeded file of realistic rows, and the peak memory of voltira-calc on that
# file and on one line far beyond its line limit. With OTHER_VOLTIRA_CALC (the
# same program on the other extended arithmetic) that one is timed too.
#
#   batch-throughput.sh VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS] [OTHER_VOLTIRA_CALC]
#
# Each program runs RUNS times (default 7), all taking turns, with its
# answers going to /dev/null; the medians of the wall and processor times of
# each give its rows/s.
set -euo pipefail

if [[ $# -lt 3 || $# -gt 6 ]]; then
  echo "usage: $0 VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS] [OTHER_VOLTIRA_CALC]" >&2
  exit 2
fi
voltira_calc=$1
plain_batch=$2
make_rows=$3
rows=${4:-1000000}
runs=${5:-7}
other_calc=${6:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_rows" "$rows" 20240611 >"$work/rows.tsv"
export LC_ALL=C

# All must answer every row before their times mean anything.
programs=("$voltira_calc --batch" "$plain_batch")
[[ -n $other_calc ]] && programs+=("$other_calc --batch")
for program in "${programs[@]}"; do
  answered=$($program <"$work/rows.tsv" | wc -l)
  if [[ $answered -ne $rows ]]; then
    echo "$program answered $answered of $rows rows" >&2
    exit 1
  fi
done

# Runs "$@" on the rows once; prints its wall time and its processor time
# (user + system) in seconds. The processor time shows less of what other
# programs on the machine do meanwhile.
seconds() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$( { time "$@" <"$work/rows.tsv" >/dev/null; } 2>&1 )
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$timing"
}

median() {  # of column $1
  awk -v c="$1" '{ print $c }' | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

: >"$work/voltira.times"
: >"$work/plain.times"
: >"$work/other.times"
for ((run = 1; run <= runs; run++)); do
  seconds "$voltira_calc" --batch >>"$work/voltira.times"
  seconds "$plain_batch" >>"$work/plain.times"
  [[ -n $other_calc ]] && seconds "$other_calc" --batch >>"$work/other.times"
done

printf 'rows: %d (%s bytes), runs: %d, medians\n' "$rows" "$(stat -c %s "$work/rows.tsv")" "$runs"
awk -v rows="$rows" \
    -v vw="$(median 1 <"$work/voltira.times")" -v vc="$(median 2 <"$work/voltira.times")" \
    -v pw="$(median 1 <"$work/plain.times")" -v pc="$(median 2 <"$work/plain.times")" 'BEGIN {
  printf "%-22s %9s %13s %9s %13s\n", "", "wall s", "rows/s", "cpu s", "rows/s (cpu)"
  printf "%-22s %9.3f %13.0f %9.3f %13.0f\n", "voltira-calc --batch", vw, rows / vw, vc, rows / vc
  printf "%-22s %9.3f %13.0f %9.3f %13.0f\n", "plain-batch", pw, rows / pw, pc, rows / pc
  printf "ratio voltira-calc / plain-batch in rows/s: %.2f (wall), %.2f (cpu)\n", pw / vw, pc / vc
}'
if [[ -n $other_calc ]]; then
  awk -v rows="$rows" -v name="$(basename "$other_calc") --batch" \
      -v vw="$(median 1 <"$work/voltira.times")" -v vc="$(median 2 <"$work/voltira.times")" \
      -v pw="$(median 1 <"$work/plain.times")" -v pc="$(median 2 <"$work/plain.times")" \
      -v ow="$(median 1 <"$work/other.times")" -v oc="$(median 2 <"$work/other.times")" 'BEGIN {
    printf "%-22s %9.3f %13.0f %9.3f %13.0f\n", name, ow, rows / ow, oc, rows / oc
    printf "ratio %s / voltira-calc in rows/s: %.2f (wall), %.2f (cpu)\n", name, vw / ow, vc / oc
    printf "ratio %s / plain-batch in rows/s: %.2f (wall), %.2f (cpu)\n", name, pw / ow, pc / oc
  }'
fi

if [[ -x /usr/bin/time ]]; then
  peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
  printf 'peak memory, voltira-calc --batch on the rows: %s KiB\n' "$(peak "$voltira_calc" --batch <"$work/rows.tsv")"
  printf 'peak memory, plain-batch on the rows:          %s KiB\n' "$(peak "$plain_batch" <"$work/rows.tsv")"
  head -c $((128 * 1024 * 1024)) /dev/zero | tr '\0' '7' >"$work/long-line.tsv"
  printf '\n' >>"$work/long-line.tsv"
  printf 'peak memory, voltira-calc --batch on one 128 MiB line: %s KiB\n' \
    "$(peak "$voltira_calc" --batch <"$work/long-line.tsv")"
fi
