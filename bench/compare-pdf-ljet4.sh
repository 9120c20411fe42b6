#!/usr/bin/env bash
# Whole-command comparison on a ten-page PDF report (bench/pages/report.ps
# made into a PDF: running text, ruled tables with grey rows, a grey
# shading on odd pages and a colour chart on even ones), A4 at 600 dpi:
# `klprint print` with the printer's default settings (each page rendered
# by poppler as a grey or colour picture and halftoned by the driver)
# against Ghostscript's ljet4 device on the same PDF. Prints wall time
# (median), pages per second, peak memory and output bytes side by side.
#
# Usage: bench/compare-pdf-ljet4.sh [--build DIR] [--runs N]
#   --build DIR  an optimised build folder to use (default build/bench-release,
#                configured and built here; CXX picks the compiler, clang++
#                when unset)
#   --runs N     timed runs of each command (default 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
runs=5
script=compare-pdf-ljet4.sh
. "$here/compare-common.sh"
parse_compare_args "$@"

command -v gs >/dev/null 2>&1 || "$repo/scripts/install-deps.sh" ghostscript
[ -x /usr/bin/time ] || "$repo/scripts/install-deps.sh" time

build_targets klprint KLGR64 KLUI64
klprint="$build/tools/klprint/klprint"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KL_SYSTEM_ROOT="$work/root"

"$here/pages/make-report.sh" "$work" >/dev/null
pdf="$work/report.pdf"

klprint_cmd=("$klprint" print --set paper=A4 --set resolution=600 -o "$work/klprint.prn" "$pdf")
gs_cmd=(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ljet4 -r600 -sPAPERSIZE=a4 -o "$work/ljet4.prn" "$pdf")
"${klprint_cmd[@]}" >/dev/null 2>"$work/klprint.err" || { cat "$work/klprint.err" >&2; exit 1; }
"${gs_cmd[@]}"

# Peak resident memory of one run, in megabytes.
peak_mb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.0f\n", $1 / 1024}'; }

echo "Ten-page PDF report, A4 600 dpi ($(timer_name), median of $runs runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-40s %10s %10s %12s %12s\n' "command" "time (s)" "pages/s" "peak (MB)" "bytes"
for name in klprint ljet4; do
  if [ "$name" = klprint ]; then cmd=("${klprint_cmd[@]}"); label="klprint print report.pdf"
  else cmd=("${gs_cmd[@]}"); label="gs -sDEVICE=ljet4 -r600 report.pdf"; fi
  t=$(time_command "${cmd[@]}")
  m=$(peak_mb "${cmd[@]}")
  printf '%-40s %10s %10.2f %12s %12s\n' "$label" "$t" "$(awk -v t="$t" 'BEGIN {print 10 / t}')" "$m" \
    "$(wc -c <"$work/$name.prn")"
done
