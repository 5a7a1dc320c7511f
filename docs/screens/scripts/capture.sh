#!/bin/sh
# Recaptures one image of docs/screens from the Release build, at half size.
#   capture.sh IMAGE FRAME SCRIPT "SETUP ARGS" [more game options]
# e.g. capture.sh run-coins.png 420 harmless-run.txt "" --harmless
# SETUP ARGS go to setup.sh after the working directory ("GADGET REVIVES PACKEDIT").
set -e
image=$1 frame=$2 script=$3 setup=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=${TMPDIR:-/tmp}/skarvel-screens/${image%.png}
rm -rf "$work.cap"
# shellcheck disable=SC2086
"$here/setup.sh" "$work" $setup
"$root/build/release/Game/Skarvel" --headless --fixed-step --start-date 2026-03-01T09:30:00 \
  --script "$here/$script" --frames "$frame" --capture "$frame:$work.cap" --draw-only-captures \
  --dir "$work" "$@" > "$work.log" 2>&1
full=$(printf '%s/frame_%05d.png' "$work.cap" "$frame")
# No time stamps, so the same frame makes the same file.
convert "$full" -filter box -resize 50% -define png:exclude-chunks=date,time "$here/../$image"
echo "$image: frame $frame, full size in $full"
