#!/usr/bin/env bash
# Makes the ten-page PDF report of the PDF benchmark, OUTDIR/report.pdf,
# from report.ps with Ghostscript's PDF writer (Debian package
# `ghostscript`, installed when missing). OUTDIR defaults to
# $KL_BENCH_PAGES, else build/bench-pages; the PDF is never committed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-${KL_BENCH_PAGES:-$repo/build/bench-pages}}"
mkdir -p "$out"
command -v gs >/dev/null 2>&1 || "$repo/scripts/install-deps.sh" ghostscript
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o "$out/report.pdf" "$here/report.ps"
echo "$out/report.pdf"
