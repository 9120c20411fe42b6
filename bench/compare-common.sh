# Shared by the whole-command comparisons (compare-*.sh), sourced after
# they set `here`, `repo`, `runs` (the default) and `script` (their name):
# the --build/--runs command line, the optimised build, and the median
# wall time of a command. Each comparison uses `$work` as its scratch
# folder, removed on exit.

build="$repo/build/bench-release"

compare_usage() { echo "usage: bench/$script [--build DIR] [--runs N]" >&2; exit 2; }

# Reads --build DIR and --runs N into `build` and `runs`.
parse_compare_args() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --build) [ $# -ge 2 ] || compare_usage; build="$2"; shift 2 ;;
      --runs) [ $# -ge 2 ] || compare_usage; runs="$2"; shift 2 ;;
      *) compare_usage ;;
    esac
  done
  case "$runs" in ''|*[!0-9]*|0) compare_usage ;; esac
  build="$(mkdir -p "$build" && cd "$build" && pwd)"
}

# Configures the optimised build when it is new and builds the targets named.
build_targets() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKL_BENCH=ON -DKL_TESTS=ON \
          -DCMAKE_CXX_COMPILER="${CXX:-clang++}" >/dev/null
  fi
  cmake --build "$build" -j 2 --target "$@" >/dev/null
}

median_of() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# Median wall time in seconds of a command, over $runs runs.
time_command() {
  if command -v hyperfine >/dev/null 2>&1; then
    hyperfine -N --runs "$runs" --export-csv "$work/h.csv" "$(printf '%q ' "$@")" >/dev/null 2>&1
    # Columns: command,mean,stddev,median,...; the command has no commas.
    awk -F, 'NR == 2 {printf "%.3f\n", $4}' "$work/h.csv"
  else
    for _ in $(seq 1 "$runs"); do
      start=$(date +%s.%N)
      "$@" >/dev/null 2>&1
      end=$(date +%s.%N)
      awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
    done | median_of | xargs printf '%.3f\n'
  fi
}

timer_name() { if command -v hyperfine >/dev/null 2>&1; then echo hyperfine; else echo "repeated runs"; fi; }
