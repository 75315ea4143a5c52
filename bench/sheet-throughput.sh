#!/usr/bin/env bash
# Rows per second of voltira-calc --batch --sheet --jobs 1, the design sheet
# of every row as name=value fields, against the same program's plain
# --batch --jobs 1 and plain-batch on the same seeded file of realistic rows;
# with a second voltira-calc (an older build, say) that one is timed on the
# same rows too, all taking turns.
#
#   sheet-throughput.sh VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS] [OTHER_VOLTIRA_CALC]
#
# Each program runs RUNS times (default 7), all taking turns, with its
# answers going to /dev/null; the medians of the wall and processor times of
# each give its rows/s; "per sheet row" is how many rows plain-batch, and how
# many rows the same program's plain --batch --jobs 1, answer in the
# processor time of one sheet row.
# Both voltira-calc programs must write the same bytes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/timing.sh"

read_arguments "$0" "$@"

# Each command with the index of its program's plain --batch (-1: none).
names=("plain-batch")
commands=("$plain_batch")
plain_of=(-1)
for calc in "$voltira_calc" ${other_calc:+"$other_calc"}; do
  names+=("$calc --batch --jobs 1" "$calc --batch --sheet --jobs 1")
  commands+=("$calc --batch --jobs 1" "$calc --batch --sheet --jobs 1")
  plain_of+=(-1 $((${#commands[@]} - 2)))
done

expect_all_answered "$work/rows.tsv" "$rows" "${commands[@]}"
if [[ -n $other_calc ]] &&
  ! cmp -s <($voltira_calc --batch --sheet --jobs 1 <"$work/rows.tsv") \
    <($other_calc --batch --sheet --jobs 1 <"$work/rows.tsv"); then
  echo "$voltira_calc and $other_calc write different sheets" >&2
  exit 1
fi

time_in_turns "$runs" "$work/rows.tsv" "$work/times" "${commands[@]}"

describe_runs "$rows" "$work/rows.tsv" "$runs"
printf '%-64s %8s %10s %8s %12s %12s %12s\n' "" "wall s" "rows/s" "cpu s" "rows/s (cpu)" "plain-batch" "--batch"
printf '%-64s %8s %10s %8s %12s %12s %12s\n' "" "" "" "" "" "rows per" "rows per"
printf '%-64s %8s %10s %8s %12s %12s %12s\n' "" "" "" "" "" "sheet row" "sheet row"
pc=$(median 2 <"$work/times.0")
for i in "${!commands[@]}"; do
  w=$(median 1 <"$work/times.$i")
  c=$(median 2 <"$work/times.$i")
  own=""
  if [[ ${plain_of[$i]} -ge 0 ]]; then own=$(median 2 <"$work/times.${plain_of[$i]}"); fi
  awk -v name="${names[$i]}" -v rows="$rows" -v w="$w" -v c="$c" -v pc="$pc" -v own="$own" -v sheet="${plain_of[$i]}" 'BEGIN {
    if (sheet >= 0) {
      printf "%-64s %8.3f %10.0f %8.3f %12.0f %12.1f %12.1f\n", name, w, rows / w, c, rows / c, c / pc, c / own
    } else {
      printf "%-64s %8.3f %10.0f %8.3f %12.0f\n", name, w, rows / w, c, rows / c
    }
  }'
done
