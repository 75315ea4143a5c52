#!/usr/bin/env bash
# Rows per second of voltira-calc --batch --sheet --jobs 1, the design sheet
# of every row as name=value fields, against plain-batch on the same seeded
# file of realistic rows; with a second voltira-calc (an older build, say)
# that one is timed on the same rows too, taking turns with the first.
#
#   sheet-throughput.sh VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS] [OTHER_VOLTIRA_CALC]
#
# Each program runs RUNS times (default 7), all taking turns, with its
# answers going to /dev/null; the medians of the wall and processor times of
# each give its rows/s, and "plain rows per sheet row" is how many rows
# plain-batch answers in the time one sheet row takes (processor time).
# Both voltira-calc programs must write the same bytes.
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

names=("plain-batch" "$voltira_calc --batch --sheet --jobs 1")
commands=("$plain_batch" "$voltira_calc --batch --sheet --jobs 1")
if [[ -n $other_calc ]]; then
  names+=("$other_calc --batch --sheet --jobs 1")
  commands+=("$other_calc --batch --sheet --jobs 1")
fi

for command in "${commands[@]}"; do
  answered=$($command <"$work/rows.tsv" | wc -l)
  if [[ $answered -ne $rows ]]; then
    echo "$command answered $answered of $rows rows" >&2
    exit 1
  fi
done
if [[ -n $other_calc ]] &&
  ! cmp -s <($voltira_calc --batch --sheet --jobs 1 <"$work/rows.tsv") \
    <($other_calc --batch --sheet --jobs 1 <"$work/rows.tsv"); then
  echo "$voltira_calc and $other_calc write different sheets" >&2
  exit 1
fi

seconds() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$( { time $1 <"$work/rows.tsv" >/dev/null; } 2>&1 )
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$timing"
}

median() {  # of column $1
  awk -v c="$1" '{ print $c }' | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for i in "${!commands[@]}"; do : >"$work/times.$i"; done
for ((run = 1; run <= runs; run++)); do
  for i in "${!commands[@]}"; do seconds "${commands[$i]}" >>"$work/times.$i"; done
done

printf 'rows: %d (%s bytes), runs: %d, medians; processors: %s; load average at the end: %s\n' \
  "$rows" "$(stat -c %s "$work/rows.tsv")" "$runs" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-60s %8s %10s %8s %12s %14s\n' "" "wall s" "rows/s" "cpu s" "rows/s (cpu)" "plain rows per"
printf '%-60s %8s %10s %8s %12s %14s\n' "" "" "" "" "" "row (cpu)"
pc=$(median 2 <"$work/times.0")
for i in "${!commands[@]}"; do
  w=$(median 1 <"$work/times.$i")
  c=$(median 2 <"$work/times.$i")
  awk -v name="${names[$i]}" -v rows="$rows" -v w="$w" -v c="$c" -v pc="$pc" 'BEGIN {
    printf "%-60s %8.3f %10.0f %8.3f %12.0f %14.1f\n", name, w, rows / w, c, rows / c, c / pc
  }'
done
