# Shell functions the throughput scripts share, sourced by them: their
# arguments and seeded rows, every command line answers every row, the commands timed in turns, the medians.
# Each command line is word-split as it is given ("voltira-calc --batch").

# Reads the scripts' arguments, VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS
# [ROWS] [RUNS] [OTHER_VOLTIRA_CALC], into voltira_calc, plain_batch,
# make_rows, rows (default 1000000), runs (default 7) and other_calc (empty
# if none), or prints the usage and exits with 2; then writes the seeded rows
# to $work/rows.tsv, in a folder removed when the script ends.
#   read_arguments "$0" "$@"
read_arguments() {
  local script=$1
  shift
  if [[ $# -lt 3 || $# -gt 6 ]]; then
    echo "usage: $script VOLTIRA_CALC PLAIN_BATCH MAKE_BATCH_ROWS [ROWS] [RUNS] [OTHER_VOLTIRA_CALC]" >&2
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
}

# Fails (exit 1) unless each COMMAND answers ROWS lines for the ROWS lines of
# ROWS_FILE, before the times mean anything.
#   expect_all_answered ROWS_FILE ROWS COMMAND...
expect_all_answered() {
  local rows_file=$1 rows=$2 command answered
  shift 2
  for command in "$@"; do
    answered=$($command <"$rows_file" | wc -l)
    if [[ $answered -ne $rows ]]; then
      echo "$command answered $answered of $rows rows" >&2
      exit 1
    fi
  done
}

# Runs COMMAND on ROWS_FILE once, its answers to /dev/null; prints its wall
# time and its processor time (user + system) in seconds. The processor time
# shows less of what other programs on the machine do meanwhile.
#   seconds COMMAND ROWS_FILE  ->  "1.234 1.198"
seconds() {
  local TIMEFORMAT='%R %U %S' timing
  timing=$( { time $1 <"$2" >/dev/null; } 2>&1 )
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$timing"
}

# The median of column COLUMN of standard input: of 3 1 2 -> 2, of 4 1 3 2 -> 2.5.
#   median COLUMN <times
median() {
  awk -v c="$1" '{ print $c }' | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs every COMMAND RUNS times on ROWS_FILE, all taking turns; the times of
# the i-th command (from 0) go to TIMES.i, one run a line.
#   time_in_turns RUNS ROWS_FILE TIMES COMMAND...
time_in_turns() {
  local runs=$1 rows_file=$2 times=$3 run i
  shift 3
  local commands=("$@")
  for i in "${!commands[@]}"; do : >"$times.$i"; done
  for ((run = 1; run <= runs; run++)); do
    for i in "${!commands[@]}"; do seconds "${commands[$i]}" "$rows_file" >>"$times.$i"; done
  done
}

# The first line of a table: the rows, their bytes, the runs, the machine.
#   describe_runs ROWS ROWS_FILE RUNS
describe_runs() {
  printf 'rows: %d (%s bytes), runs: %d, medians; processors: %s; load average at the end: %s\n' \
    "$1" "$(stat -c %s "$2")" "$3" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
}
