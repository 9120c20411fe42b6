#!/usr/bin/env bash
# Renders the four benchmark pages (text, form, photo, line-art) from the
# PostScript files beside this script to 1-bit PBM pages of A4 paper at
# 600 and 1200 dpi, halftoned by the renderer.
# Usage: bench/pages/make-pages.sh [OUTDIR]
#   OUTDIR defaults to $KL_BENCH_PAGES, else <repo>/build/bench-pages.
#   Writes OUTDIR/<page>-600.pbm and OUTDIR/<page>-1200.pbm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-${KL_BENCH_PAGES:-$repo/build/bench-pages}}"

if ! command -v gs >/dev/null 2>&1; then
  "$repo/scripts/install-deps.sh" ghostscript
fi

mkdir -p "$out"
for page in text form photo line-art; do
  for dpi in 600 1200; do
    target="$out/$page-$dpi.pbm"
    # Rendered again only when the PostScript is newer than the page.
    if [ -s "$target" ] && [ "$target" -nt "$here/$page.ps" ]; then continue; fi
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r"$dpi" \
       -sPAPERSIZE=a4 -dFIXEDMEDIA -sOutputFile="$target.tmp" "$here/$page.ps"
    mv "$target.tmp" "$target"
    echo "$target"
  done
done
