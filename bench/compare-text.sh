#!/usr/bin/env bash
# Whole-command comparison on a ten-page plain-text document, A4 at 600
# dpi: `klprint print` of the same text set in a TrueType face as raster
# (the driver's bands), in the printer's resident fonts, and downloaded as
# outline and as bitmap soft fonts. Prints wall time (median) and output
# bytes of each, and how many times fewer bytes than raster.
#
# Usage: bench/compare-text.sh [--build DIR] [--runs N] [--font NAME]
#   --build DIR  an optimised build folder to use (default build/bench-release,
#                configured and built here; CXX picks the compiler, clang++
#                when unset)
#   --runs N     timed runs of each command (default 5)
#   --font NAME  the face (default Arial; Courier New is the text default)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
runs=5
script=compare-text.sh
font=Arial
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --font) [ $# -ge 2 ] || { echo "usage: bench/$script [--build DIR] [--runs N] [--font NAME]" >&2; exit 2; }
            font="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
. "$here/compare-common.sh"
parse_compare_args "${args[@]+"${args[@]}"}"

build_targets klprint KLGR64 KLUI64
klprint="$build/tools/klprint/klprint"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KL_SYSTEM_ROOT="$work/root"

# Ten pages of running text: 60 lines a page at 12 points on A4.
awk 'BEGIN {
  s = "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs. "
  for (i = 1; i <= 600; i++) printf "%4d %s\n", i, substr(s s, 1 + i % 40, 70)
}' >"$work/text.txt"

common=(print --set paper=A4 --set resolution=600 --set graphics=raster --set manual=on --set grey=off
        --set font="$font" --set size=12)
ways=("raster:--set devicefonts=off --set download=off"
      "resident:--set devicefonts=on --set download=off"
      "outline:--set devicefonts=off --set download=outline"
      "bitmap:--set devicefonts=off --set download=bitmap")

echo "Ten pages of $font text, A4 600 dpi ($(timer_name), median of $runs runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-10s %10s %12s %10s\n' "way" "time (s)" "bytes" "x fewer"
raster_bytes=
for w in "${ways[@]}"; do
  name="${w%%:*}"
  read -r -a extra <<<"${w#*:}"
  cmd=("$klprint" "${common[@]}" "${extra[@]}" -o "$work/$name.prn" "$work/text.txt")
  "${cmd[@]}" >/dev/null 2>"$work/$name.err" || { cat "$work/$name.err" >&2; exit 1; }
  t=$(time_command "${cmd[@]}")
  bytes=$(wc -c <"$work/$name.prn")
  [ -n "$raster_bytes" ] || raster_bytes=$bytes
  printf '%-10s %10s %12s %10.1f\n' "$name" "$t" "$bytes" "$(awk -v r="$raster_bytes" -v b="$bytes" 'BEGIN {print r / b}')"
done
