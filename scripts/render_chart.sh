#!/usr/bin/env bash
# Draws the charts of the sample report (examples/SAMPLE.RPT) as SVG and renders them with
# librsvg to the PNG that the README shows, docs/chart.png, 720 pixels wide.
#   scripts/render_chart.sh [MORVANTIC-CHART] [PNG]
# The program defaults to build/release/morvantic-chart (`make run` builds it); rsvg-convert
# comes with librsvg2-bin (`scripts/setup.sh test` installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
chart=${1:-$root/build/release/morvantic-chart}
png=${2:-$root/docs/chart.png}
if [[ ! -x $chart ]]; then
  echo "no program at $chart: build it first, or name it as the first argument" >&2
  exit 1
fi
command -v rsvg-convert >/dev/null || {
  echo "rsvg-convert is not installed (Debian: librsvg2-bin)" >&2
  exit 1
}
mkdir -p "$(dirname "$png")"
"$chart" --svg "$root/examples/SAMPLE.RPT" | rsvg-convert -f png -w 720 -o "$png"
echo "$png: $(stat -c %s "$png") bytes"
