#!/usr/bin/env bash
# Runs the demo's screenshot mode with the replayed drag and reads the PNG
# files back with ImageMagick: each must decode (checksums included), show the
# graphs in their colours, and change with each step of the drag.
#   check-screenshots.sh <wine-run.sh> <demo.exe> <output folder>
set -uo pipefail
run=$1 demo=$2 out=$3
for tool in identify convert compare; do
  command -v "$tool" >/dev/null || { echo "$tool (ImageMagick) is missing"; exit 1; }
done

rm -rf "$out"
mkdir -p "$out"
"$run" "$demo" --screenshots "$out" --drag || { echo "the demo failed"; exit 1; }

failed=0 passed=0
check() {  # check <description> <command...>
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
pixel() { convert "$out/$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null; }
# Pixels within 10 % of a colour.
count() { convert "$out/$1" -fuzz 10% -fill black +opaque "$2" -fill white -opaque "$2" \
            -format '%[fx:round(mean*w*h)]' info: 2>/dev/null; }
differ() { [ "$(compare -metric AE "$out/$1" "$out/$2" null: 2>&1)" -gt 1000 ] 2>/dev/null; }
atleast() { [ "${1:-0}" -ge "$2" ] 2>/dev/null; }

names="demo planeplot spaceplot planeplot-pan planeplot-zoom spaceplot-rotate spaceplot-zoom spaceplot-wheel
       spaceplot-4x spaceplot-picture spaceplot-colormap planeplot-dark spaceplot-dark"
for name in $names; do
  check "$name.png decodes without a warning" identify -regard-warnings "$out/$name.png" >/dev/null
done

# The 3D background's top row, and the colours the demo gives its graphs.
check "3D background at the top" [ "$(pixel spaceplot.png 160 0)" = "srgb(232,242,247)" ]
# The dark theme (key T): the 3D top row and the 2D top left inside the border, charcoal.
check "3D dark background at the top" [ "$(pixel spaceplot-dark.png 160 0)" = "srgb(23,26,31)" ]
check "2D dark gradient at the top" [ "$(pixel planeplot-dark.png 4 3)" = "srgb(41,43,48)" ]
check "sin x drawn in its red" atleast "$(count planeplot.png 'rgb(217,26,26)')" 200
check "circle drawn in its orange" atleast "$(count planeplot.png 'rgb(242,128,0)')" 200
check "torus drawn in its yellow" atleast "$(count spaceplot.png 'rgb(245,175,40)')" 500
check "the whole window holds both panes" atleast "$(count demo.png 'rgb(217,26,26)')" 200

check "the pan moved the 2D picture" differ planeplot.png planeplot-pan.png
check "the zoom changed the 2D picture" differ planeplot-pan.png planeplot-zoom.png
check "the rotation turned the 3D picture" differ spaceplot.png spaceplot-rotate.png
check "the axes box changed the 3D picture" differ spaceplot.png spaceplot-axes.png
check "the zoom changed the 3D picture" differ spaceplot-rotate.png spaceplot-zoom.png
check "the wheel changed the 3D picture" differ spaceplot-zoom.png spaceplot-wheel.png
check "K coloured the 3D surfaces by height" differ spaceplot.png spaceplot-colormap.png
check "the colour bar's top in the map's yellow" atleast "$(count spaceplot-colormap.png 'rgb(228,236,17)')" 20
# S saves what the pane shows: the picture drawn into memory against the screen's.
check "the saved 3D picture is the screen's" \
  [ "$(compare -metric AE "$out/spaceplot-4x.png" "$out/spaceplot-picture.png" null: 2>&1)" -le 0 ]

echo "screenshots in $out: $passed passed, $failed failed"
[ "$failed" = 0 ]
