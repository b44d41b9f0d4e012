#!/usr/bin/env bash
# Starts Quenlow under a window manager (openbox) on a screen of the given
# size and desktop scale (the Xft.dpi a desktop's scale setting publishes),
# and checks from outside the program that the framed window opens wholly on
# the screen and cannot be made smaller than its outer minimum of 680 x 400
# at that scale, from the first show on.
# Usage: window-under-wm.sh <Quenlow executable> <width>x<height> <dpi>
set -euo pipefail

program=$1
screen=$2
dpi=$3
source "$(dirname "$0")/on-screen-common.sh"

start_under_openbox "$program" "$screen" "$dpi"

# The outer window: the client area and the frame the window manager draws.
outer() {
    local extents info
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r frame_left frame_right frame_top frame_bottom <<<"$extents"
    info=$(xwininfo -id "$window")
    left=$(($(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info") - frame_left))
    top=$(($(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info") - frame_top))
    width=$(($(awk '/^ *Width:/ { print $2 }' <<<"$info") + frame_left + frame_right))
    height=$(($(awk '/^ *Height:/ { print $2 }' <<<"$info") + frame_top + frame_bottom))
}
sleep 0.5
outer
screen_width=${screen%x*}
screen_height=${screen#*x}
((left >= 0 && top >= 0 && left + width <= screen_width && top + height <= screen_height)) ||
    fail "the window (${width}x$height at $left,$top) is not wholly on the ${screen} screen"
echo "opened at ${width}x$height+$left+$top on $screen at $dpi dpi"

# Asked to be far smaller, the window stops at its outer minimum, in device
# pixels at this scale; at a fractional scale the frame's logical size is
# rounded, by up to two pixels either way.
xdotool windowsize "$window" 50 50
expected_width=$((680 * dpi / 96))
expected_height=$((400 * dpi / 96))
at_minimum() {
    outer
    ((width >= expected_width - 2 && width <= expected_width + 2 &&
        height >= expected_height - 2 && height <= expected_height + 2))
}
poll 10 at_minimum || fail "shrunk to ${width}x$height, expected an outer ${expected_width}x$expected_height"

echo "PASS: on the screen at ${width}x$height minimum, at $dpi dpi"
