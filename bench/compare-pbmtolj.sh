#!/usr/bin/env bash
# Whole-command comparison on a 40-page job (the four benchmark pages, ten
# copies each, 600 dpi): `klprint print -o FILE pages...` against netpbm's
# pbmtolj run once per page with its output concatenated. pbmtolj runs with
# -compress (each row as the smaller of packbits and delta-row), the closest
# of its options to what the driver does. Prints wall time (median) and
# output bytes side by side, then the reader's decoding speed of both jobs.
#
# Usage: bench/compare-pbmtolj.sh [--build DIR] [--runs N]
#   --build DIR  an optimised build folder to use (default build/bench-release,
#                configured and built here; CXX picks the compiler, clang++
#                when unset)
#   --runs N     timed runs of each command (default 10)
# Environment: KL_BENCH_PAGES, the folder of the rendered pages (made here
# by bench/pages/make-pages.sh when missing).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
runs=10
script=compare-pbmtolj.sh
. "$here/compare-common.sh"
parse_compare_args "$@"

if ! command -v pbmtolj >/dev/null 2>&1; then
  "$repo/scripts/install-deps.sh" netpbm
fi

pages="${KL_BENCH_PAGES:-$repo/build/bench-pages}"
"$here/pages/make-pages.sh" "$pages" >/dev/null

build_targets klprint KLGR64 KLUI64 reader_bench
klprint="$build/tools/klprint/klprint"
reader_bench="$build/bench/reader/reader_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A fresh system root, so the job runs on the built-in default printer and
# leaves the user's printers alone.
export KL_SYSTEM_ROOT="$work/root"

job=()
for copy in $(seq 1 10); do
  for page in text form photo line-art; do
    job+=("$pages/$page-600.pbm")
  done
done
printf '%s\n' "${job[@]}" >"$work/pages.txt"
cat >"$work/pbmtolj-job.sh" <<EOF
#!/bin/sh
while read -r page; do pbmtolj -quiet -compress -resolution 600 "\$page"; done <"$work/pages.txt" >"$work/pbmtolj.prn"
EOF
chmod +x "$work/pbmtolj-job.sh"
# A4 paper, 600 dpi and raster graphics said outright, whatever the
# default printer's settings.
klprint_cmd=("$klprint" print --set paper=A4 --set resolution=600 --set graphics=raster
             -o "$work/klprint.prn" "${job[@]}")

# A first run of each, to warm the file cache and to check they work.
"${klprint_cmd[@]}" >/dev/null 2>"$work/klprint.err" || { cat "$work/klprint.err" >&2; exit 1; }
"$work/pbmtolj-job.sh"

timer="$(timer_name)"
echo "40-page job, A4 600 dpi ($timer, median of $runs runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
kl_time=$(time_command "${klprint_cmd[@]}")
lj_time=$(time_command "$work/pbmtolj-job.sh")
kl_bytes=$(wc -c <"$work/klprint.prn")
lj_bytes=$(wc -c <"$work/pbmtolj.prn")
printf '%-34s %10s %12s %10s\n' "command" "time (s)" "bytes" "pages/s"
printf '%-34s %10s %12s %10.1f\n' "klprint print -o FILE" "$kl_time" "$kl_bytes" "$(awk -v t="$kl_time" 'BEGIN {print 40 / t}')"
printf '%-34s %10s %12s %10.1f\n' "pbmtolj -compress (per page, cat)" "$lj_time" "$lj_bytes" "$(awk -v t="$lj_time" 'BEGIN {print 40 / t}')"

echo
echo "Reader, whole job decoded to page bitmaps:"
for name in klprint pbmtolj; do
  KL_BENCH_JOB="$work/$name.prn" "$reader_bench" --benchmark_filter='^decode_job$' \
    --benchmark_min_time=2 2>/dev/null | awk -v n="$name" '/^decode_job/ {
      for (i = 1; i <= NF; i++) if ($i ~ /^pages\/s=/) rate = $i
      printf "  %-8s %s\n", n, rate }'
done
