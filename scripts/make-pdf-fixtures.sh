#!/usr/bin/env bash
# Remakes the PDF fixture of tests/fixtures/pdf (two pages of different
# sizes, drawn in two-pages.svg) with Inkscape's PDF writer. Run by hand
# after changing the drawing; the PDF is committed and the tests do not
# need Inkscape.
set -euo pipefail
cd "$(dirname "$0")/../tests/fixtures/pdf"

if ! command -v inkscape >/dev/null; then
  echo "make-pdf-fixtures: needs inkscape (apt-get install --no-install-recommends inkscape)" >&2
  exit 1
fi

export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT

inkscape two-pages.svg --export-type=pdf --export-filename=two-pages.pdf 2>/dev/null
echo "two-pages.pdf: $(stat -c %s two-pages.pdf) bytes"
