#!/usr/bin/env bash
# Rows per second of voltira-calc --batch against plain-batch on the same
# seeded file of realistic rows, and the peak memory of voltira-calc on that
# file and on one line far beyond its line limit.
#
#   batch-throughput.sh VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS]
#
# Each program runs RUNS times (default 7), the two taking turns, with its
# answers going to /dev/null; the median wall time of each gives its rows/s.
set -euo pipefail

if [[ $# -lt 3 || $# -gt 5 ]]; then
  echo "usage: $0 VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS]" >&2
  exit 2
fi
voltira_calc=$1
plain_batch=$2
make_rows=$3
rows=${4:-1000000}
runs=${5:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_rows" "$rows" 20240611 >"$work/rows.tsv"
export LC_ALL=C

# Both must answer every row before their times mean anything.
for program in "$voltira_calc --batch" "$plain_batch"; do
  answered=$($program <"$work/rows.tsv" | wc -l)
  if [[ $answered -ne $rows ]]; then
    echo "$program answered $answered of $rows rows" >&2
    exit 1
  fi
done

seconds() {  # runs "$@" on the rows once and prints its wall time in seconds
  local start end
  start=$(date +%s%N)
  "$@" <"$work/rows.tsv" >/dev/null
  end=$(date +%s%N)
  echo "scale=6; ($end - $start) / 1000000000" | bc
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/voltira.times"
: >"$work/plain.times"
for ((run = 1; run <= runs; run++)); do
  seconds "$voltira_calc" --batch >>"$work/voltira.times"
  seconds "$plain_batch" >>"$work/plain.times"
done
voltira_median=$(median <"$work/voltira.times")
plain_median=$(median <"$work/plain.times")

printf 'rows: %d (%s bytes), runs: %d, median wall time\n' "$rows" "$(stat -c %s "$work/rows.tsv")" "$runs"
awk -v rows="$rows" -v v="$voltira_median" -v p="$plain_median" 'BEGIN {
  printf "voltira-calc --batch  %8.3f s  %12.0f rows/s  %6.1f ns/row\n", v, rows / v, v * 1e9 / rows
  printf "plain-batch           %8.3f s  %12.0f rows/s  %6.1f ns/row\n", p, rows / p, p * 1e9 / rows
  printf "ratio (voltira-calc rows/s / plain-batch rows/s): %.2f\n", p / v
}'

if [[ -x /usr/bin/time ]]; then
  peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
  printf 'peak memory, voltira-calc --batch on the rows: %s KiB\n' "$(peak "$voltira_calc" --batch <"$work/rows.tsv")"
  printf 'peak memory, plain-batch on the rows:          %s KiB\n' "$(peak "$plain_batch" <"$work/rows.tsv")"
  head -c $((128 * 1024 * 1024)) /dev/zero | tr '\0' '7' >"$work/long-line.tsv"
  printf '\n' >>"$work/long-line.tsv"
  printf 'peak memory, voltira-calc --batch on one 128 MiB line: %s KiB\n' \
    "$(peak "$voltira_calc" --batch <"$work/long-line.tsv")"
fi
