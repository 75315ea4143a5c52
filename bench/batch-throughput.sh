#!/usr/bin/env bash
# Rows per second of voltira-calc --batch, with one job and with its default
# (one per processor), against plain-batch on the same seeded file of
# realistic rows, and the peak memory of voltira-calc on that file, on one
# line far beyond its line limit and on a file of empty lines answered as
# JSON. With OTHER_VOLTIRA_CALC (the same program on the other extended
# arithmetic) that one is timed too.
#
#   batch-throughput.sh VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS] [OTHER_VOLTIRA_CALC]
#
# Each program runs RUNS times (default 7), all taking turns, with its
# answers going to /dev/null; the medians of the wall and processor times of
# each give its rows/s. The processor time of a program with several jobs is
# that of all its threads together.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

read_arguments "$0" "$@"

# The programs timed, each a name and a command line.
names=("$(basename "$voltira_calc") --jobs 1" "$(basename "$voltira_calc")" "plain-batch")
commands=("$voltira_calc --batch --jobs 1" "$voltira_calc --batch" "$plain_batch")
if [[ -n $other_calc ]]; then
  names+=("$(basename "$other_calc") --jobs 1" "$(basename "$other_calc")")
  commands+=("$other_calc --batch --jobs 1" "$other_calc --batch")
fi
plain=2  # the index of plain-batch

expect_all_answered "$work/rows.tsv" "$rows" "${commands[@]}"

time_in_turns "$runs" "$work/rows.tsv" "$work/times" "${commands[@]}"

describe_runs "$rows" "$work/rows.tsv" "$runs"
printf '%-26s %9s %12s %9s %12s %15s %15s\n' "" "wall s" "rows/s" "cpu s" "rows/s (cpu)" \
  "plain/this wall" "plain/this cpu"
pw=$(median 1 <"$work/times.$plain")
pc=$(median 2 <"$work/times.$plain")
for i in "${!commands[@]}"; do
  w=$(median 1 <"$work/times.$i")
  c=$(median 2 <"$work/times.$i")
  awk -v name="${names[$i]}" -v rows="$rows" -v w="$w" -v c="$c" -v pw="$pw" -v pc="$pc" 'BEGIN {
    printf "%-26s %9.3f %12.0f %9.3f %12.0f %15.2f %15.2f\n", name, w, rows / w, c, rows / c, pw / w, pc / c
  }'
done

if [[ -x /usr/bin/time ]]; then
  peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
  printf 'peak memory, voltira-calc --batch on the rows: %s KiB\n' "$(peak "$voltira_calc" --batch <"$work/rows.tsv")"
  printf 'peak memory, voltira-calc --batch --jobs 8 on the rows: %s KiB\n' \
    "$(peak "$voltira_calc" --batch --jobs 8 <"$work/rows.tsv")"
  printf 'peak memory, plain-batch on the rows:          %s KiB\n' "$(peak "$plain_batch" <"$work/rows.tsv")"
  head -c $((128 * 1024 * 1024)) /dev/zero | tr '\0' '7' >"$work/long-line.tsv"
  printf '\n' >>"$work/long-line.tsv"
  printf 'peak memory, voltira-calc --batch on one 128 MiB line: %s KiB\n' \
    "$(peak "$voltira_calc" --batch <"$work/long-line.tsv")"
  # The most answer per byte of input: an empty line, answered as an error in JSON.
  head -c $((8 * 1024 * 1024)) /dev/zero | tr '\0' '\n' >"$work/empty-lines.tsv"
  printf 'peak memory, voltira-calc --batch --json --jobs 8 on 8 Mi empty lines: %s KiB\n' \
    "$(peak "$voltira_calc" --batch --json --jobs 8 <"$work/empty-lines.tsv")"
fi
