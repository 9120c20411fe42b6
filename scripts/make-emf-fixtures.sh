#!/usr/bin/env bash
# Remakes the metafile fixtures of tests/fixtures/emf from the drawings
# beside them (*.svg), with a real drawing program's EMF writer, so the
# reader is tested on files it did not write itself. Run it by hand after
# changing a drawing; the generated files are committed, and neither the
# build nor the tests need the program.
#
# Needs Inkscape (Debian package inkscape) and the DejaVu fonts
# (fonts-dejavu-core) for the text drawing.
set -euo pipefail
cd "$(dirname "$0")/../tests/fixtures/emf"

if ! command -v inkscape >/dev/null; then
  echo "make-emf-fixtures: needs inkscape (apt-get install --no-install-recommends inkscape)" >&2
  exit 1
fi

# Inkscape keeps its settings in the home folder: use a fresh one, set to
# write text as text records (its EMF writer's default draws glyph outlines).
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT
mkdir -p "$HOME/.config/inkscape"
cat > "$HOME/.config/inkscape/preferences.xml" <<'PREFS'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<inkscape version="1" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <group id="extensions" org.inkscape.output.emf.textToPath="false" />
</inkscape>
PREFS

for svg in *.svg; do
  emf="${svg%.svg}.emf"
  inkscape "$svg" --export-type=emf --export-filename="$emf" 2>/dev/null
  echo "$emf: $(stat -c %s "$emf") bytes"
done
