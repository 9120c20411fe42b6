#!/usr/bin/env bash
# Whole-command comparison on a grey photograph: an A4 page at 600 dpi, the
# benchmark page photo.ps rendered as an 8-bit grey picture, halftoned and
# encoded by `klprint print` (the printer's default settings: grey
# rendering, the driver's threshold matrix) against Ghostscript's ljet4
# device rendering the same picture from a PostScript file that holds it
# as an image. Prints wall time (median) and output bytes side by side.
#
# Usage: bench/compare-ljet4.sh [--build DIR] [--runs N]
#   --build DIR  an optimised build folder to use (default build/bench-release,
#                configured and built here; CXX picks the compiler, clang++
#                when unset)
#   --runs N     timed runs of each command (default 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/.." && pwd)"
runs=5
script=compare-ljet4.sh
. "$here/compare-common.sh"
parse_compare_args "$@"

command -v gs >/dev/null 2>&1 || "$repo/scripts/install-deps.sh" ghostscript
command -v python3 >/dev/null 2>&1 || "$repo/scripts/install-deps.sh" python3

build_targets klprint KLGR64 KLUI64
klprint="$build/tools/klprint/klprint"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KL_SYSTEM_ROOT="$work/root"

# The photograph: photo.ps as 8-bit grey at 600 dpi (a PNG with its
# resolution), and the same samples as a PostScript image.
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -sPAPERSIZE=a4 -dFIXEDMEDIA \
   -o "$work/photo.png" "$here/pages/photo.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -sPAPERSIZE=a4 -dFIXEDMEDIA \
   -o "$work/photo.pgm" "$here/pages/photo.ps"
python3 - "$work/photo.pgm" "$work/photo-image.ps" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    if data[pos:pos + 1] == b'#':
        pos = data.index(b'\n', pos)
        continue
    start = pos
    while not data[pos:pos + 1].isspace(): pos += 1
    fields.append(data[start:pos])
pos += 1
w, h = int(fields[1]), int(fields[2])
with open(sys.argv[2], 'wb') as out:
    out.write(b'%!PS\n<< /PageSize [595.28 841.89] >> setpagedevice\n')
    out.write(b'595.28 841.89 scale\n')
    out.write(b'%d %d 8 [%d 0 0 -%d 0 %d] currentfile image\n' % (w, h, w, h, h))
    out.write(data[pos:pos + w * h])
    out.write(b'\nshowpage\n')
PY

klprint_cmd=("$klprint" print --set paper=A4 --set resolution=600 -o "$work/klprint.prn" "$work/photo.png")
gs_cmd=(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ljet4 -r600 -o "$work/ljet4.prn" "$work/photo-image.ps")
"${klprint_cmd[@]}" >/dev/null 2>"$work/klprint.err" || { cat "$work/klprint.err" >&2; exit 1; }
"${gs_cmd[@]}"

echo "A4 grey photograph at 600 dpi ($(timer_name), median of $runs runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-40s %10s %12s\n' "command" "time (s)" "bytes"
printf '%-40s %10s %12s\n' "klprint print photo.png" "$(time_command "${klprint_cmd[@]}")" "$(wc -c <"$work/klprint.prn")"
printf '%-40s %10s %12s\n' "gs -sDEVICE=ljet4 -r600 photo-image.ps" "$(time_command "${gs_cmd[@]}")" "$(wc -c <"$work/ljet4.prn")"
