#!/usr/bin/env bash
# Runs a search that finds nothing from the keyboard under a window manager
# (openbox) at the given desktop scale (the Xft.dpi a desktop's scale
# setting publishes) and checks from outside the program that the "No match"
# box is wide enough for openbox to draw its caption "Confirm" whole: with
# openbox's own theme at 96 dpi that takes a client area 157 pixels wide,
# where Qt's own box is 132. Enter closes the box.
# Usage: nomatch-box-under-wm.sh <Quenlow executable> <width>x<height> <dpi>
set -euo pipefail

program=$1
screen=$2
dpi=$3
source "$(dirname "$0")/on-screen-common.sh"

start_under_openbox "$program" "$screen" "$dpi"
xdotool windowactivate --sync "$window"
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }
poll 10 active || fail "the window did not become active"

# A pattern that finds nothing in the empty subject; the pattern box has the
# focus at the start, and Match is the seventh control after it.
xdotool type --delay 20 x
for _ in 1 2 3 4 5 6 7; do
    xdotool key Tab
done
xdotool key space
box_framed() {
    box=$(xdotool search --onlyvisible --name '^Confirm$' 2>/dev/null | head -n1)
    [[ -n $box ]] && xprop -id "$box" _NET_FRAME_EXTENTS | grep -q '='
}
poll 10 box_framed || fail "no framed \"No match\" box appeared"
sleep 0.3
width=$(xwininfo -id "$box" | awk '/^ *Width:/ { print $2 }')
needed=$((157 * dpi / 96))
((width >= needed)) || fail "the box is $width pixels wide; openbox cuts its caption below $needed"
xdotool key Return
closed() { ! xdotool search --onlyvisible --name '^Confirm$' >/dev/null 2>&1; }
poll 10 closed || fail "Enter did not close the box"

echo "PASS: the \"No match\" box is $width pixels wide at $dpi dpi, $needed needed"
